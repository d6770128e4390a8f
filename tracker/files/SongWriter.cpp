#include "files/SongWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qz::files {

namespace {

// Items are formatted straight into a block that goes to the sink when it
// is full, so that a song of three million lines costs a few hundred sink
// calls and no allocation per item.
class ItemWriter {
 public:
  explicit ItemWriter(const storage::ByteSink& sink) : sink_(sink), block_(kBlock) {}

  // " 4 ", " 0 ", "-1 ".
  void number(long v) {
    char* p = room(kLongestNumber);
    *p++ = v < 0 ? '-' : ' ';
    unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    while (n > 0) *p++ = digits[--n];
    *p++ = ' ';
    *p++ = '\r';
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - block_.data());
  }

  // The text as it is. A line break inside would shift every later item,
  // so it is written as a blank (the program's texts never hold one).
  void text(std::string_view t) {
    while (!t.empty()) {
      std::size_t n = std::min(t.size(), kBlock - kLongestNumber);
      char* p = room(n);
      for (std::size_t i = 0; i < n; ++i) p[i] = t[i] == '\r' || t[i] == '\n' ? ' ' : t[i];
      used_ += n;
      t.remove_prefix(n);
    }
    char* p = room(2);
    p[0] = '\r';
    p[1] = '\n';
    used_ += 2;
  }

  // A note store entry: "", "stop", or the note-on message in upper-case
  // hexadecimal: the velocity without leading zeros, then the note's two
  // digits and the status's two. A velocity-0 note is five digits like any
  // soft one ("00C90"), so that the note stays the two before the status.
  void note(song::NoteEntry e) {
    char* p = room(8);
    if (e.isNote()) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      constexpr int kShortestNote = 5;
      char digits[8];
      int n = 0;
      for (std::uint32_t m = e.message(); m != 0 || n < kShortestNote; m >>= 4) digits[n++] = kHex[m & 0xF];
      while (n > 0) *p++ = digits[--n];
    } else if (e.isStop()) {
      std::memcpy(p, "stop", 4);
      p += 4;
    }
    *p++ = '\r';
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - block_.data());
  }

  bool finish() {
    spill();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{64} << 10;
  static constexpr std::size_t kLongestNumber = 32;

  // Where `n` more bytes go, the block spilled first when they do not fit.
  char* room(std::size_t n) {
    if (used_ + n > kBlock) spill();
    return block_.data() + used_;
  }
  void spill() {
    if (ok_ && used_ > 0) ok_ = sink_(std::string_view(block_.data(), used_));
    used_ = 0;
  }

  const storage::ByteSink& sink_;
  std::vector<char> block_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

}  // namespace

bool writeSong(const storage::ByteSink& sink, const song::SongModel& song,
               const std::function<void(int section)>& section) {
  ItemWriter out(sink);
  auto done = [&](int s) {
    if (section) section(s);
    return out.ok();
  };
  const int tracks = song.trackCount();
  const int lines = song.length();

  out.text(kCurrentVersion);
  out.number(tracks);
  out.number(lines + 1);  // the song grid's rows
  out.text(song.recordStepText());
  out.text(song.tempoText());
  // A length half typed may be one the length box would refuse; the file
  // must hold one it can be opened with.
  out.text(song.lengthTextInForce());
  out.text(song.linesPerBeatText());
  if (!done(1)) return false;

  out.number(static_cast<long>(song.bookmarks().size()));
  for (const song::Bookmark& b : song.bookmarks()) {
    out.text(b.name);
    out.number(b.line);
  }
  for (int t = 1; t <= tracks; ++t) out.number(song.track[static_cast<std::size_t>(t)].bankLsb);
  if (!done(2)) return false;

  // The lane settings, track by track in the order of the settings grid's
  // columns: Active, Start value, Show.
  auto yesNo = [](bool b) { return b ? "yes" : "no"; };
  for (int t = 1; t <= tracks; ++t) {
    const song::TrackRecord& record = song.track[static_cast<std::size_t>(t)];
    for (int e = 1; e <= kEffectRows; ++e) out.text(yesNo(record.active[static_cast<std::size_t>(e)]));
    for (int e = 1; e <= kEffectRows; ++e) out.text(record.startValue[static_cast<std::size_t>(e)]);
    for (int e = 1; e <= kEffectRows; ++e) out.text(yesNo(record.show[static_cast<std::size_t>(e)]));
  }
  for (int t = 1; t <= tracks; ++t) out.number(song.track[static_cast<std::size_t>(t)].noteColumns);
  if (!done(3)) return false;

  for (int t = 1; t <= tracks; ++t) {
    for (int k = 1; k <= song.track[static_cast<std::size_t>(t)].noteColumns; ++k) {
      for (int l = 1; l <= lines; ++l) out.note(song.notes().get(t, k, l));
    }
  }
  if (!done(4)) return false;

  for (int t = 1; t <= tracks; ++t) out.number(song.track[static_cast<std::size_t>(t)].channel);
  if (!done(5)) return false;

  for (int t = 1; t <= tracks; ++t) {
    for (int e = 1; e <= song::kLaneCount; ++e) {
      for (int l = 1; l <= lines; ++l) {
        out.number(song.lanes().value(t, e, l));
        out.number(song.lanes().key(t, e, l) ? -1 : 0);
      }
    }
    if (!out.ok()) return false;
  }
  if (!done(6)) return false;

  for (int t = 1; t <= tracks; ++t) out.number(song.track[static_cast<std::size_t>(t)].shownLane);
  for (int slot = 0; slot < song::kXgEffectSlots; ++slot) {
    out.number(song.xgType(static_cast<song::XgEffectSlot>(slot)));
  }
  if (!done(7)) return false;
  return out.finish();
}

}  // namespace qz::files
