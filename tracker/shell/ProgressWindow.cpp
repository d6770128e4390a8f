#include "shell/ProgressWindow.h"

namespace qz::shell {

ProgressWindow::ProgressWindow(ui::Toolkit& toolkit, ui::Form& mainWindow, ui::Grid& songGrid)
    : toolkit_(toolkit), main_(mainWindow), songGrid_(songGrid) {
  form.setTitle("calculating...");
  form.setActivatesOnShow(false);
  form.setClientSize(300, 70);
  explic.setBounds({10, 8, 280, 18});
  prog.setBounds({10, 32, 280, 20});
  form.add(explic);
  form.add(prog);
}

void ProgressWindow::begin(std::string_view caption, int maximum) {
  bool outermost = depth_++ == 0;
  if (outermost) toolkit_.show(form);
  prog.setValue(0);
  prog.setMaximum(maximum);
  explic.setText(std::string(caption));
  if (outermost) {
    songGrid_.setRedraw(false);
    main_.setEnabled(false);
  }
}

void ProgressWindow::advance(int value) { prog.setValue(value); }

void ProgressWindow::end() {
  if (depth_ == 0 || --depth_ > 0) return;
  songGrid_.setRedraw(true);
  main_.setEnabled(true);
  toolkit_.hide(form);
}

}  // namespace qz::shell
