#include "shell/ProgressWindow.h"

namespace qz::shell {

ProgressWindow::ProgressWindow(toolkit::Toolkit& toolkit, toolkit::Form& mainWindow, toolkit::Grid& songGrid)
    : toolkit_(toolkit), main_(mainWindow), songGrid_(songGrid) {
  form.setTitle("calculating...");
  form.setActivatesOnShow(false);
  form.setClientSize(300, 70);
  stepText.setBounds({10, 8, 280, 18});
  progressBar.setBounds({10, 32, 280, 20});
  // Shown only for operations that can be given up; the window grows by
  // its row then.
  cancel.setCaption("Cancel");
  cancel.setBounds({110, 62, 80, 24});
  cancel.setVisible(false);
  cancel.onClick = [this] { cancelled_ = true; };
  form.add(stepText);
  form.add(progressBar);
  form.add(cancel);
  form.setCancelButton(&cancel);
}

void ProgressWindow::begin(std::string_view caption, int maximum) {
  bool outermost = depth_++ == 0;
  if (outermost) {
    cancelled_ = false;
    cancel.setVisible(false);
    form.setClientSize(300, 70);
    toolkit_.show(form);
  }
  progressBar.setValue(0);
  progressBar.setMaximum(maximum);
  stepText.setText(std::string(caption));
  if (outermost) {
    songGrid_.setRedraw(false);
    main_.setEnabled(false);
  }
}

void ProgressWindow::advance(int value) { progressBar.setValue(value); }

void ProgressWindow::offerCancel() {
  form.setClientSize(300, 100);
  cancel.setVisible(true);
}

void ProgressWindow::end() {
  if (depth_ == 0 || --depth_ > 0) return;
  songGrid_.setRedraw(true);
  main_.setEnabled(true);
  toolkit_.hide(form);
}

}  // namespace qz::shell
