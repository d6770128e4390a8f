#pragma once
// The small "calculating..." window that long operations show. While one
// runs, the song grid does not redraw and the main window takes no input.

#include "toolkit/Control.h"
#include "toolkit/Form.h"
#include "toolkit/Grid.h"
#include "song/Progress.h"
#include "toolkit/Toolkit.h"

namespace qz::shell {

class ProgressWindow : public song::Progress {
 public:
  ProgressWindow(toolkit::Toolkit& toolkit, toolkit::Form& mainWindow, toolkit::Grid& songGrid);

  toolkit::Form form{"progress"};
  toolkit::Label stepText{"stepText"};
  toolkit::ProgressBar progressBar{"progressBar"};
  toolkit::Button cancel{"cancel"};

  void begin(std::string_view caption, int maximum) override;
  void advance(int value) override;
  void end() override;
  void offerCancel() override;
  bool cancelRequested() const override { return cancelled_; }

 private:
  toolkit::Toolkit& toolkit_;
  toolkit::Form& main_;
  toolkit::Grid& songGrid_;
  bool cancelled_ = false;
  int depth_ = 0;  // operations started inside another keep the outer state
};

}  // namespace qz::shell
