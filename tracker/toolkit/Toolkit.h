#pragma once
// The services of the window system the tracker relies on besides its
// controls: showing windows, message boxes, input boxes, the file dialog,
// opening a document with the shell, the beep, the screen size, the
// program's folder, and the one loop that runs the user-interface thread.
//
// The product uses the win32 backend; tests use the headless backend, which
// shows nothing, lets a test act as the user and scripts the answers of the
// dialogs.

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/Form.h"

namespace qz::toolkit {

enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Yes, No, Cancel };

struct FileDialogRequest {
  std::string title;
  // A description, a vertical bar and the patterns: "Quenzel song|*.qzn".
  std::string filter;
  std::string fileName;
  bool save = false;
  // Added to a name typed without one ("qzn"); empty: nothing is added.
  std::string defaultExtension = {};
};

struct ScreenSize {
  int width = 0, height = 0;  // twips, 15 to a pixel
};

// The program's side of the loop.
class LoopClient {
 public:
  virtual ~LoopClient() = default;
  // Called after every wake, window event or due time: handle what is due.
  virtual void onLoopPass() = 0;
  // The next time (on the MIDI clock) the client needs a pass without any
  // event, or nothing to wait for events only.
  virtual std::optional<std::uint32_t> nextDueTime() = 0;
  virtual std::uint32_t now() = 0;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Windows. Controls must all have been added before the first show.
  virtual void show(Form& form) = 0;  // modeless: returns at once
  virtual void hide(Form& form) = 0;

  virtual MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                               MsgIcon icon) = 0;
  // The typed text, or an empty text when cancelled.
  virtual std::string inputBox(const std::string& prompt, const std::string& title,
                               const std::string& defaultText) = 0;
  // The chosen file's path, or an empty text when cancelled.
  virtual std::string fileDialog(const FileDialogRequest& request) = 0;
  // Shows a menu's children as a pop-up at the mouse.
  virtual void popupMenu(MenuItem& menu) = 0;

  // Opens a document with the system's handler for its type; false on failure.
  virtual bool shellOpen(const std::string& path) = 0;
  virtual void beep() = 0;
  // The handle of the keyboard layout the user-interface thread types with,
  // as a 32-bit number: 0x04090409 for US English, 0x040C040C for French.
  virtual std::uint32_t keyboardLayout() = 0;
  virtual ScreenSize screenSize() = 0;
  // The tallest client area, in pixels, that a main window with a menu bar
  // can have on this screen (the work area less the window's frame).
  virtual int usableClientHeight() = 0;
  virtual std::string programFolder() = 0;
  // A file beside the program, in the platform's path form.
  virtual std::string programFile(const std::string& relative) = 0;

  // The one loop: waits for window events, a wake() or the client's next due
  // time, whichever comes first, and calls the client. Returns the exit code
  // given to quit().
  virtual int run(LoopClient& client) = 0;
  // Safe from any thread: makes the loop call the client soon.
  virtual void wake() = 0;
  virtual void quit(int exitCode) = 0;

 protected:
  // Backends flip a form's shown state through here.
  static void markVisible(Form& form, bool v) { form.setVisibleState(v); }
};

}  // namespace qz::toolkit
