// A window with one control of each kind and a grid of ten tracks at the
// longest length, on the win32 toolkit. It logs every event it receives, one
// line each, and where things are on screen, so a script can act as the user
// with xdotool and check what the program heard, in what order.
//   toolkit_demo.exe LOG_FILE PICTURE_BMP
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>

#include "toolkit/Grid.h"
#include "toolkit/win32/Win32Toolkit.h"

using namespace qz::toolkit;

namespace {

// Opened in main before a Demo exists and not closed by the code here; each line is flushed
// instead, so the file stays complete up to the last event.
FILE* logFile = nullptr;
bool quiet = false;  // while measuring, events are not written

// Writes one line and flushes it at once, so a script that reads the file while the program runs
// finds each event as soon as it has happened. With quiet set, the call does nothing.
void log(const char* format, ...) {
  if (quiet) return;
  va_list args;
  va_start(args, format);
  vfprintf(logFile, format, args);
  va_end(args);
  fputc('\n', logFile);
  fflush(logFile);
}

constexpr int kTracks = 10;
// Lines are labelled from 0 in hexadecimal, so 10000 of them run from 0 to 270F.
constexpr int kLines = 10000;

std::string hex(int v) {
  char buffer[16];
  snprintf(buffer, sizeof buffer, "%X", v);
  return buffer;
}

// Runs from blue for soft to red for loud, over velocities 0 to 127. Velocity 0 gives i = 0 and
// (0, 2, 255), 64 gives i = 128 and (128, 254, 128), and 127 gives i = 254 and (254, 2, 2). The
// cap is needed because 256 - i reaches 256 at velocity 0, one more than a colour part can hold.
Color velocityColor(int v) {
  int i = 2 * v;
  auto cap = [](int c) { return c > 255 ? 255 : c; };
  return rgb(cap(i), cap(256 - 2 * std::abs(127 - i)), cap(256 - i));
}

class Demo : public LoopClient {
 public:
  Demo(Win32Toolkit& toolkit, const std::string& picture) : tk_(toolkit) {
    buildMain(picture);
    buildProgress();
  }

  // Runs once, between construction and the loop. started_ and nextTick_ must be set before the
  // loop first asks for nextDueTime. The geometry is logged after show, since it finds the window
  // by its title and asks for positions on screen. "ready" comes last, so a script that waits for
  // it has all the positions.
  void start() {
    tk_.show(main_);
    song_.focus();
    started_ = now();
    nextTick_ = started_ + 250;
    logGeometry();
    // Another thread wakes the loop, as the MIDI input callback does.
    waker_ = std::thread([this] {
      for (int i = 0; i < 20; ++i) {
        Sleep(20);
        // Counted before the wake, so the pass that the wake causes already finds the request.
        // Apart from tk_.wake, this counter is all that the thread touches.
        wakeRequests_++;
        tk_.wake();
      }
    });
    ScreenSize screen = tk_.screenSize();
    log("screen %d %d", screen.width, screen.height);
    log("folder [%s]", tk_.programFolder().c_str());
    log("file-beside [%s]", tk_.programFile("skin/play1.bmp").c_str());
    log("ready");
  }

  // Must be called after the loop has ended: a std::thread that is still joinable when destroyed
  // ends the program. If the user quits during the thread's first 20 rounds of 20 ms, join waits
  // for the rest, and requests made after the last pass are missing from wakes.
  int finish(int code) {
    if (waker_.joinable()) waker_.join();
    log("loop passes=%d ticks=%d wakes=%d elapsed=%u exit=%d", passes_, ticks_, wakesSeen_, now() - started_,
        code);
    return code;
  }

  // ---- LoopClient
  void onLoopPass() override {
    ++passes_;
    // Takes all waiting requests at once and leaves 0. Several wakes may end in a single pass, so
    // wakesSeen_ counts requests, not passes.
    int requests = wakeRequests_.exchange(0);
    if (requests > 0) wakesSeen_ += requests;
    // The signed difference keeps working when the millisecond counter wraps round to 0. With
    // nextTick_ at 5 just after the wrap and now at 10 before it, the difference is -15, so the
    // tick is not yet due.
    if (static_cast<std::int32_t>(now() - nextTick_) >= 0) {
      ++ticks_;
      // Steps from the planned time, not from now, so ticks do not drift. At most one tick is
      // counted in a pass; after a long stop, the passes that follow catch up one by one.
      nextTick_ += 250;
    }
  }
  // An absolute time on the clock of now(), not a delay.
  std::optional<std::uint32_t> nextDueTime() override { return nextTick_; }
  std::uint32_t now() override { return GetTickCount(); }

 private:
  // The controls get their first values before wireSettings and wireLists attach the handlers, so
  // building the window writes no events of theirs to the log. Positions inside a frame are still
  // measured from the window's client area, which logGeometry relies on.
  void buildMain(const std::string& picture) {
    main_.setTitle("Toolkit demo");
    main_.setClientSize(1000, 640);
    buildMenu();
    buildGrids();

    main_.add(settings_);
    settings_.setCaption("Settings");
    settings_.move(680, 8, 300, 150);
    place(bpmLabel_, 692, 28, 60, 16, &settings_);
    bpmLabel_.setText("BPM");
    place(bpm_, 692, 46, 50, 21, &settings_);
    bpm_.setText("120");
    place(bpms_, 742, 46, 16, 21, &settings_);
    bpms_.setRange(30, 300);
    bpms_.setValue(120);
    place(velocity_, 692, 76, 110, 20, &settings_);
    velocity_.setCaption("Rec velocity");
    place(strength_, 692, 100, 50, 21, &settings_);
    strength_.setText("127");
    place(strengths_, 742, 100, 16, 21, &settings_);
    strengths_.setRange(1, 127);
    strengths_.setValue(127);
    main_.add(inner_, &settings_);
    inner_.setCaption("Inner");
    inner_.move(820, 24, 150, 120);
    place(nested_, 832, 48, 120, 16, &inner_);
    nested_.setText("inside two frames");

    main_.add(lists_);
    lists_.setCaption("Lists");
    lists_.move(680, 165, 300, 170);
    place(reverb_, 692, 185, 150, 21, &lists_);
    for (const char* name : {"Hall 1", "Room 1", "Stage 1"}) reverb_.addItem(name);
    reverb_.setSelected(0);
    place(bank_, 692, 212, 150, 110, &lists_);
    long number = 0;
    for (const char* name : {"Piano", "Organ", "Guitar", "Bass", "Strings"}) bank_.addItem(name, number++);
    place(play_, 860, 185, 48, 32, &lists_);
    play_.setCaption("Play");
    play_.setPicture(picture);
    place(missing_, 860, 225, 100, 28, &lists_);
    missing_.setCaption("No picture");
    missing_.setPicture("C:\\nowhere\\missing.bmp");

    place(go_, 680, 345, 90, 26);
    go_.setCaption("Go");
    place(work_, 780, 345, 90, 26);
    work_.setCaption("Work");
    place(status_, 680, 380, 300, 20);
    status_.setCentered(true);
    status_.setText("Ready");

    wireSettings();
    wireLists();
    go_.onClick = [this] {
      log("go click");
      // Moves the cursor from code, so the log shows which grid events such a move raises, and in
      // what order after the click.
      song_.setCursor(5, 7);
    };
    work_.onClick = [this] { longWork(); };
    main_.onClose = [this] {
      log("close");
      tk_.quit(0);
    };
    // Set last, so the start-up state does not log.
    velocity_.setChecked(true);
    velocity_.onClick = [this] {
      log("velocity click %d", velocity_.checked() ? 1 : 0);
      strength_.setEnabled(!velocity_.checked());
      strengths_.setEnabled(!velocity_.checked());
      strength_.setTextColor(velocity_.checked() ? rgb(64, 64, 64) : rgb(0, 0, 160));
    };
    // Set by hand, since the handler above was not yet attached when the box was checked. It must
    // match what that handler does for a checked box.
    strength_.setEnabled(false);
    strengths_.setEnabled(false);
    strength_.setTextColor(rgb(64, 64, 64));
  }

  template <typename C>
  void place(C& control, int x, int y, int w, int h, Control* frame = nullptr) {
    main_.add(control, frame);
    control.move(x, y, w, h);
  }

  void buildMenu() {
    MenuItem& demo = main_.menuBar().add("&Demo");
    demo.add("First entry").onClick = [] { log("menu First entry"); };
    demo.addSeparator();
    MenuItem& checked = demo.add("Checked entry");
    checked.setChecked(true);
    // Captures the menu item itself, not a local, so it stays valid after buildMenu returns. This
    // needs the menu to keep its items in place while further ones are added.
    checked.onClick = [&checked] {
      checked.setChecked(!checked.checked());
      log("menu Checked entry %d", checked.checked() ? 1 : 0);
    };
    demo.add("Hidden entry").setVisible(false);
    demo.add("Disabled entry").setEnabled(false);
    demo.add("&Ask name").onClick = [this] {
      std::string answer = tk_.inputBox("Your name, please:", "Name", "nobody");
      log("input [%s]", answer.c_str());
    };
    demo.add("Open &file").onClick = [this] {
      std::string path = tk_.fileDialog({"Open", "Quenzel (*.qzb;*.qzn)|*.qzb;*.qzn", "", false});
      log("file [%s]", path.c_str());
    };
    demo.add("Open &missing document").onClick = [this] {
      // The folder is not meant to exist, so the log shows how a failed open is reported.
      log("shell %d", tk_.shellOpen(tk_.programFile("no such folder\\readme.htm")) ? 1 : 0);
    };
    demo.add("Measure &painting").onClick = [this] { measurePainting(); };
    MenuItem& help = main_.menuBar().add("&Help");
    help.add("About").onClick = [this] {
      MsgResult r = tk_.messageBox("Toolkit demo 1.0", "About", MsgButtons::Ok, MsgIcon::Information);
      log("about result %d", static_cast<int>(r));
    };
    popup_.add("Cut").onClick = [] { log("popup Cut"); };
    popup_.add("Copy").onClick = [] { log("popup Copy"); };
  }

  // Builds the header grid with one column for each track, the song grid below it and the bar that
  // scrolls both. The song grid has column 0 for line numbers, then nine columns a track: eight
  // for notes and the ninth for the effect.
  void buildGrids() {
    place(channels_, 8, 8, 640, 20);
    channels_.setShowsHorizontalScrollBar(false);
    channels_.setShowsVerticalScrollBar(false);
    channels_.setShape(1, kTracks + 1);
    channels_.setColWidth(0, 600);
    channels_.setText(0, 0, "Track");
    for (int t = 1; t <= kTracks; ++t) {
      // Must equal the width of a track in the song grid, or the titles no longer stand above
      // their notes: eight columns of 400 and one of 600 make 3800.
      channels_.setColWidth(t, 3800);
      channels_.setText(0, t, (t == 1 ? "DRUM TRACK  " : "INTRUMENT TRACK  ") + std::to_string(t));
      channels_.setAlign(0, t, Align::Center);
      channels_.setForeColor(0, t, rgb(255, 255, 255));
      channels_.setBackColor(0, t, t == 1 ? rgb(20, 100, 100) : rgb(60, 60, 140));
    }

    place(song_, 8, 30, 658, 460);
    // Painting stays off while about 910000 cells are set up (10001 rows by 91 columns), and comes
    // back once they are filled.
    song_.setRedraw(false);
    song_.setShape(kLines + 1, 9 * kTracks + 1);
    song_.setColWidth(0, 600);
    song_.setText(0, 0, "Note");
    for (int c = 1; c <= 9 * kTracks; ++c) {
      bool effect = c % 9 == 0;
      song_.setColWidth(c, effect ? 600 : 400);
      song_.setText(0, c, effect ? "Effect" : "# " + std::to_string((c - 1) % 9 + 1));
    }
    for (int r = 1; r <= kLines; ++r) {
      song_.setText(r, 0, hex(r - 1));
      if ((r - 1) % 4 == 0) song_.setBackColor(r, 0, rgb(240, 0, 0));
      for (int t = 1; t <= kTracks; ++t) {
        song_.setBackColor(r, 9 * t, rgb(240, 240, 240));
        song_.setText(r, 9 * t, "100");
        if (r % 16 == 1) song_.setForeColor(r, 9 * t, rgb(255, 0, 0));
      }
    }
    static const char* names[] = {"C  ", "C#",  "D  ", "D#",  "E  ", "F  ",
                                  "F#",  "G  ", "G#",  "A  ", "A#",  "B  "};
    for (int r = 1; r <= 64; r += 2) {
      // Spreads notes over two octaves with a fixed rule, so each run shows the same song. Row 1
      // gives note 55, velocity 13 and column 1; 55 % 12 is 7 and 55 / 12 is 4, so the cell reads
      // "G  4". Columns stay within 1 to 8, which leaves the effect column alone.
      int note = 48 + (r * 7) % 24, velocity = (r * 13) % 128;
      int col = 1 + (r / 2) % 8;
      song_.setText(r, col, std::string(names[note % 12]) + std::to_string(note / 12 % 10));
      song_.setForeColor(r, col, velocityColor(velocity));
    }
    song_.setText(3, 3, "stop");
    song_.setRedraw(true);
    song_.setCursor(1, 1);

    // Attached after the first setCursor, so that one is not logged. Each handler logs the
    // position the grid reports at that moment, which shows whether the cursor had already moved
    // when the event came.
    song_.onLeaveCell = [this] { log("grid leave %d %d", song_.row(), song_.col()); };
    song_.onEnterCell = [this] { log("grid enter %d %d", song_.row(), song_.col()); };
    song_.onRowColChange = [this] { log("grid rowcol %d %d", song_.row(), song_.col()); };
    song_.onClick = [this] { log("grid click %d %d", song_.row(), song_.col()); };
    song_.onKeyDown = [](int k) { log("grid keydown %d", k); };
    song_.onKeyUp = [](int k) { log("grid keyup %d", k); };
    song_.onKeyPress = [](int ch) { log("grid char %d", ch); };
    song_.onScroll = [this] { log("grid scroll %d %d", song_.topRow(), song_.leftCol()); };
    song_.onValidate = [](bool&) { log("grid validate"); };
    song_.onMouseUp = [this](int button, int, int) {
      log("grid mouseup %d sel %d %d %d %d", button, song_.row(), song_.col(), song_.rowSel(),
          song_.colSel());
      // The popup opens after the line is written, so the mouse-up stands in the log before
      // whatever is picked from the menu.
      if (button == Grid::kRightButton) tk_.popupMenu(popup_);
    };

    place(defilchan_, 8, 492, 640, 17);
    defilchan_.setRange(1, kTracks);
    defilchan_.setValue(1);
    defilchan_.onChange = [this] {
      log("defilchan change %d", defilchan_.value());
      // Track 3 starts at column 9 * 2 + 1 = 19 here, but is simply column 3 in the header grid.
      // Both have to move together to stay aligned.
      song_.setLeftCol(9 * (defilchan_.value() - 1) + 1);
      channels_.setLeftCol(defilchan_.value());
    };
  }

  void wireSettings() {
    bpm_.onChange = [this] { log("bpm change [%s]", bpm_.text().c_str()); };
    // The character comes by reference, so the handler can change what the text box gets: Enter
    // (13) is logged and then handed back as 0.
    bpm_.onKeyPress = [](int& ch) {
      log("bpm keypress %d", ch);
      if (ch == 13) ch = 0;
    };
    bpm_.onValidate = [this](bool& cancel) {
      log("bpm validate [%s]", bpm_.text().c_str());
      // An empty tempo asks the toolkit to cancel the validation; any other text passes, numeric
      // or not.
      cancel = bpm_.text().empty();
    };
    // Works one way only: the arrows rewrite the text, but typing in the text box does not move
    // the arrows' value.
    bpms_.onChange = [this] {
      log("bpms change %d", bpms_.value());
      bpm_.setText(std::to_string(bpms_.value()));
    };
  }

  void wireLists() {
    reverb_.onClick = [this] { log("reverb click %d", reverb_.selected()); };
    bank_.onClick = [this] { log("bank click %d", bank_.selected()); };
    bank_.onDoubleClick = [this] { log("bank dblclick %d", bank_.selected()); };
    play_.onMouseDown = [] { log("play mousedown"); };
    play_.onMouseUp = [] { log("play mouseup"); };
    play_.onClick = [] { log("play click"); };
    missing_.onClick = [] { log("missing click"); };
  }

  void buildProgress() {
    progress_.setTitle("calculating...");
    progress_.setClientSize(300, 70);
    progress_.add(explic_);
    explic_.move(10, 10, 280, 16);
    progress_.add(prog_);
    prog_.move(10, 34, 280, 20);
  }

  // The progress protocol of the long operations: the work runs without
  // returning to the loop, and the window stays live meanwhile.
  void longWork() {
    log("work start");
    tk_.show(progress_);
    prog_.setMaximum(200);
    prog_.setValue(0);
    explic_.setText("working...");
    song_.setRedraw(false);
    // Keeps the user out of the main window while the loop runs, for at least 200 steps of 10 ms.
    main_.setEnabled(false);
    for (int i = 1; i <= 200; ++i) {
      Sleep(10);
      prog_.setValue(i);
      // Not painted until redrawing resumes.
      if (i % 50 == 0) song_.setText(song_.topRow() + i / 50, 1, "work");
    }
    song_.setRedraw(true);
    // Comes before the progress window is hidden. Windows does not activate a disabled window, so
    // in the other order another program's window could come to the front.
    main_.setEnabled(true);
    tk_.hide(progress_);
    log("work done");
  }

  // Figures, not checks: the time of a full repaint of the song grid and of
  // a repaint after scrolling by one line, with ten tracks of 10000 lines.
  void measurePainting() {
    HWND form = FindWindowA(nullptr, "Toolkit demo");
    // The inner call finds the header grid and the outer one the next window of the same class,
    // which is the song grid. Adding another grid before it would break this.
    HWND grid = FindWindowExA(form, FindWindowExA(form, nullptr, "QzGrid", nullptr), "QzGrid", nullptr);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    constexpr int kRounds = 50;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kRounds; ++i) {
      InvalidateRect(grid, nullptr, FALSE);
      // Paints at once instead of waiting for the message loop, so the time taken falls inside the
      // measurement.
      UpdateWindow(grid);
    }
    QueryPerformanceCounter(&end);
    // Counter steps to milliseconds for one round: 5000000 steps at 10000000 a second are 500 ms,
    // and over 50 rounds 10 ms each.
    double full = (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart / kRounds;
    int top = song_.topRow();
    // Otherwise each scroll event would write and flush a line of the log within the measured
    // time. It stays on until the grid is back where the user had it.
    quiet = true;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kRounds; ++i) {
      song_.userScrollTo(5000 + i, song_.leftCol());
      UpdateWindow(grid);
    }
    QueryPerformanceCounter(&end);
    double scrolled = (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart / kRounds;
    song_.userScrollTo(top, song_.leftCol());
    quiet = false;
    log("figure full repaint %.2f ms, scroll by one line %.2f ms (%d x %d cells)", full, scrolled,
        song_.rows(), song_.cols());
  }

  // Screen positions the script clicks at.
  void logGeometry() {
    HWND form = FindWindowA(nullptr, "Toolkit demo");
    POINT origin{0, 0};
    ClientToScreen(form, &origin);
    log("at origin %ld %ld", origin.x, origin.y);
    HWND grid = FindWindowExA(form, nullptr, "QzGrid", nullptr);
    grid = FindWindowExA(form, grid, "QzGrid", nullptr);  // the song grid comes second
    POINT cells{0, 0};
    ClientToScreen(grid, &cells);
    Rect cell;
    // The cell's rectangle is relative to the grid, so the grid's own origin is added. No line is
    // written when cellRect returns false.
    if (song_.cellRect(3, 2, cell)) {
      log("at cell_3_2 %ld %ld", cells.x + cell.x + cell.width / 2, cells.y + cell.y + cell.height / 2);
    }
    if (song_.cellRect(6, 4, cell)) {
      log("at cell_6_4 %ld %ld", cells.x + cell.x + cell.width / 2, cells.y + cell.y + cell.height / 2);
    }
    auto centre = [&](const char* name, const Control& c, int dy = 0) {
      const Rect& b = c.bounds();
      log("at %s %ld %ld", name, origin.x + b.x + b.width / 2, origin.y + b.y + b.height / 2 + dy);
    };
    centre("bpm", bpm_);
    // The two arrows lie one above the other, so a quarter of the height off the centre hits one
    // of them. The bar starts at 46 and is 21 high: its centre is 56, and the points are 51 and
    // 61.
    centre("bpms_up", bpms_, -bpms_.bounds().height / 4);
    centre("bpms_down", bpms_, bpms_.bounds().height / 4);
    centre("velocity", velocity_);
    centre("go", go_);
    centre("work", work_);
    centre("play", play_);
    centre("missing", missing_);
    centre("bank", bank_);
    HWND list = FindWindowExA(form, nullptr, "ListBox", nullptr);
    RECT item{};
    // Items count from 0, so 2 is "Guitar". The rectangle is relative to the list and is turned
    // into screen positions below.
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    POINT itemCentre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &itemCentre);
    log("at bank_item2 %ld %ld", itemCentre.x, itemCentre.y);
    centre("song", song_);
    centre("reverb", reverb_);
    const Rect& bar = defilchan_.bounds();
    // Aims 8 pixels inside each end of the bar, where its arrow buttons are.
    log("at defilchan_right %ld %ld", origin.x + bar.right() - 8, origin.y + bar.y + bar.height / 2);
    log("at defilchan_left %ld %ld", origin.x + bar.x + 8, origin.y + bar.y + bar.height / 2);
    RECT title{};
    // This call gives screen positions already, so origin is not added as it is for the controls.
    GetMenuItemRect(form, GetMenu(form), 0, &title);
    log("at menu_demo %ld %ld", (title.left + title.right) / 2, (title.top + title.bottom) / 2);
    log("at menu_demo_bottom %ld %ld", (title.left + title.right) / 2, title.bottom);
  }

  // Not owned: the toolkit must outlive the Demo, which main ensures by declaring it first.
  Win32Toolkit& tk_;
  Form main_{"main"};
  Form progress_{"progress"};
  MenuItem popup_;
  Grid channels_{"channels"};
  Grid song_{"tracks"};
  ScrollBar defilchan_{"defilchan", ScrollBar::Orientation::Horizontal};
  Frame settings_{"settingsFrame"};
  Label bpmLabel_{"bpmLabel"};
  TextBox bpm_{"bpm"};
  ScrollBar bpms_{"bpms", ScrollBar::Orientation::UpDown};
  CheckBox velocity_{"velocity"};
  TextBox strength_{"strength"};
  ScrollBar strengths_{"strengths", ScrollBar::Orientation::UpDown};
  Frame inner_{"innerFrame"};
  Label nested_{"nested"};
  Frame lists_{"listsFrame"};
  ListControl reverb_{"reverb", ListControl::Kind::DropDown};
  ListControl bank_{"bank", ListControl::Kind::List};
  PictureButton play_{"playnotes"};
  PictureButton missing_{"missing"};
  Button go_{"go"};
  Button work_{"work"};
  Label status_{"status"};
  Label explic_{"explic"};
  ProgressBar prog_{"prog"};

  std::thread waker_;
  // Raised by the waker thread and emptied by the loop, hence atomic. The plain counters below
  // belong to the loop's thread.
  std::atomic<int> wakeRequests_{0};
  int wakesSeen_ = 0;
  int passes_ = 0, ticks_ = 0;
  std::uint32_t started_ = 0, nextTick_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: toolkit_demo LOG_FILE PICTURE_BMP\n");
    return 2;
  }
  // Binary mode keeps line ends as a single \n on Windows too.
  logFile = fopen(argv[1], "wb");
  if (!logFile) return 2;
  Win32Toolkit toolkit;
  if (argc > 3 && std::string(argv[3]) == "quit-early") {
    // A start-up that fails ends the program before the loop ever waits.
    struct Idle : LoopClient {
      // This line in the log shows that run made a pass although quit had been called before it.
      void onLoopPass() override { log("pass after quit"); }
      std::optional<std::uint32_t> nextDueTime() override { return std::nullopt; }
      std::uint32_t now() override { return GetTickCount(); }
    } idle;
    toolkit.quit(3);
    return toolkit.run(idle);
  }
  Demo demo(toolkit, argv[2]);
  demo.start();
  // run has to return before finish is entered, so the totals cover the whole loop and its result
  // becomes the exit code.
  return demo.finish(toolkit.run(demo));
}
