/*
 * Simulates MIDI devices by keeping open handles in two maps and appending what happens to them to
 * two logs, stamped with the virtual clock. Opening adds a map entry, the other calls look the
 * handle up and do nothing or fail when it is gone, and closing removes it. Injected input goes
 * from inject through deliver to the callback stored at opening. The state_ mutex guards the maps,
 * logs and settings, while delivery_ is held around deliver's callback. Where both are needed,
 * delivery_ is taken first; neither is recursive, so a method holding one must not call another
 * that locks it.
 */
#include "MemoryMidiSystem.h"

#include <thread>
#include <utility>

namespace qz::midi {

namespace {

// Result codes of the multimedia interface that a long message can meet.
struct ErrorTextEntry {
  Result code;
  const char* text;
};
constexpr ErrorTextEntry kErrorTexts[] = {
    {0, "The operation completed successfully."},
    {1, "An unspecified error occurred."},
    {2, "The device number is out of range."},
    {3, "The driver is not enabled."},
    {4, "The device is already in use by another program."},
    {5, "The device handle is not valid."},
    {6, "No driver is installed for this device."},
    {7, "There is not enough memory for this operation."},
    {8, "The function is not supported by this device."},
    {11, "A parameter passed to the function is not valid."},
    {64, "The header has not been prepared."},
    {65, "The device is still playing a buffer."},
    {66, "No MIDI instrument map is configured."},
    {67, "The MIDI port is busy; try again later."},
    {68, "The MIDI setup has no device for this operation."},
    {69, "The MIDI port sent no data."},
    {70, "The MIDI setup refers to a device that does not exist."},
    {71, "The MIDI mapper has a bad setup."},
};

}  // namespace

MemoryMidiSystem::MemoryMidiSystem(std::vector<std::string> outputs, std::vector<std::string> inputs)
    : outputs_(std::move(outputs)), inputs_(std::move(inputs)) {}

// --- set-up ---

void MemoryMidiSystem::setOutputs(std::vector<std::string> names) {
  // Handles already open keep their entries and go on working; the new list only decides the
  // names, the count and which later opens are in range.
  std::lock_guard<std::mutex> lock(state_);
  outputs_ = std::move(names);
}

void MemoryMidiSystem::setInputs(std::vector<std::string> names) {
  std::lock_guard<std::mutex> lock(state_);
  inputs_ = std::move(names);
}

void MemoryMidiSystem::setOutputOpenFails(int device, bool fails) {
  std::lock_guard<std::mutex> lock(state_);
  if (fails)
    failingOutputs_.insert(device);
  else
    failingOutputs_.erase(device);
}

void MemoryMidiSystem::setInputOpenFails(int device, bool fails) {
  std::lock_guard<std::mutex> lock(state_);
  if (fails)
    failingInputs_.insert(device);
  else
    failingInputs_.erase(device);
}

void MemoryMidiSystem::failLongStep(LongStep step, Result code) {
  std::lock_guard<std::mutex> lock(state_);
  // One setting covers all long messages: a second call replaces the step and code of the first.
  longFails_ = true;
  longFailStep_ = step;
  longFailCode_ = code;
}

void MemoryMidiSystem::clearLongFailure() {
  std::lock_guard<std::mutex> lock(state_);
  longFails_ = false;
}

void MemoryMidiSystem::setTime(std::uint32_t milliseconds) { clock_.store(milliseconds); }
// Unsigned addition, so the clock wraps to 0 after 0xFFFFFFFF.
void MemoryMidiSystem::advance(std::uint32_t milliseconds) { clock_.fetch_add(milliseconds); }

// --- records ---

void MemoryMidiSystem::record(Event event, Handle handle, int device) {
  // Does not lock state_ itself, because its callers already hold it.
  events_.push_back({now(), event, handle, device});
}

std::vector<MemoryMidiSystem::SentMessage> MemoryMidiSystem::sentMessages() const {
  std::lock_guard<std::mutex> lock(state_);
  return sent_;
}

std::vector<std::uint32_t> MemoryMidiSystem::shortMessages() const {
  std::lock_guard<std::mutex> lock(state_);
  std::vector<std::uint32_t> values;
  for (const auto& message : sent_)
    if (!message.isLong()) values.push_back(message.shortMessage);
  return values;
}

std::vector<MemoryMidiSystem::DeviceEvent> MemoryMidiSystem::events() const {
  std::lock_guard<std::mutex> lock(state_);
  return events_;
}

std::vector<MemoryMidiSystem::Event> MemoryMidiSystem::eventKinds() const {
  std::vector<Event> kinds;
  // events() takes the lock and returns a copy, so locking state_ here as well would deadlock.
  for (const DeviceEvent& e : events()) kinds.push_back(e.event);
  return kinds;
}

void MemoryMidiSystem::clearRecords() {
  std::lock_guard<std::mutex> lock(state_);
  sent_.clear();
  events_.clear();
}

Handle MemoryMidiSystem::outputHandle(int device) const {
  std::lock_guard<std::mutex> lock(state_);
  // The map is ordered by handle and handles only grow, so a device opened twice yields its oldest
  // open handle. The number must be the one passed to openOutput: an output opened as
  // kDefaultOutput is not found under 0.
  for (const auto& [handle, open] : openOutputs_)
    if (open.device == device) return handle;
  return 0;
}

Handle MemoryMidiSystem::inputHandle(int device) const {
  std::lock_guard<std::mutex> lock(state_);
  for (const auto& [handle, open] : openInputs_)
    if (open.device == device) return handle;
  return 0;
}

bool MemoryMidiSystem::isInputStarted(int device) const {
  std::lock_guard<std::mutex> lock(state_);
  for (const auto& [handle, open] : openInputs_)
    if (open.device == device) return open.started;
  return false;
}

// Inputs and outputs share this counter, so a handle never stands for both and a closed one is not
// given out again. The first is 0x1001, which keeps clear of 0, the value for a failed open. Call
// it with state_ locked.
Handle MemoryMidiSystem::nextHandle() { return ++lastHandle_; }

// --- output ---

int MemoryMidiSystem::outputCount() {
  std::lock_guard<std::mutex> lock(state_);
  return static_cast<int>(outputs_.size());
}

std::string MemoryMidiSystem::outputName(int device) {
  std::lock_guard<std::mutex> lock(state_);
  if (device < 0 || device >= static_cast<int>(outputs_.size())) return {};
  return outputs_[device];
}

Handle MemoryMidiSystem::openOutput(int device) {
  std::lock_guard<std::mutex> lock(state_);
  // The default device stands for the first one; without any there is none.
  const int real = device == kDefaultOutput ? 0 : device;
  if (real < 0 || real >= static_cast<int>(outputs_.size()) || failingOutputs_.count(device)) return 0;
  const Handle handle = nextHandle();
  openOutputs_[handle] = {device};
  record(Event::OutputOpened, handle, device);
  return handle;
}

void MemoryMidiSystem::sendShort(Handle out, ShortMessage message) {
  std::lock_guard<std::mutex> lock(state_);
  auto open = openOutputs_.find(out);
  if (open == openOutputs_.end()) return;  // an invalid handle sends nothing
  sent_.push_back({now(), out, open->second.device, message.packed(), {}});
}

Result MemoryMidiSystem::sendLong(Handle out, const std::uint8_t* data, std::size_t size,
                                  LongStep* failedStep) {
  std::lock_guard<std::mutex> lock(state_);
  auto fail = [&](LongStep step, Result code) {
    if (failedStep) *failedStep = step;
    return code;
  };
  auto open = openOutputs_.find(out);
  if (open == openOutputs_.end()) return fail(LongStep::Prepare, kInvalidHandle);
  // A failure at Prepare or Send returns before the message is recorded, so sentMessages() shows
  // only what the device took.
  if (longFails_ && longFailStep_ != LongStep::Unprepare) return fail(longFailStep_, longFailCode_);
  // A failing unprepare comes after the device has taken the message.
  sent_.push_back({now(), out, open->second.device, 0, std::vector<std::uint8_t>(data, data + size)});
  if (longFails_) return fail(longFailStep_, longFailCode_);
  return kOk;
}

std::string MemoryMidiSystem::errorText(Result code) {
  // Codes without an entry fall through to the numbered text: 9 gives "Unknown MIDI error 9."
  for (const auto& entry : kErrorTexts)
    if (entry.code == code) return entry.text;
  return "Unknown MIDI error " + std::to_string(code) + ".";
}

void MemoryMidiSystem::resetOutput(Handle out) {
  std::lock_guard<std::mutex> lock(state_);
  auto open = openOutputs_.find(out);
  if (open != openOutputs_.end()) record(Event::OutputReset, out, open->second.device);
}

void MemoryMidiSystem::closeOutput(Handle out) {
  std::lock_guard<std::mutex> lock(state_);
  auto open = openOutputs_.find(out);
  if (open == openOutputs_.end()) return;
  // Recorded before the erase, which invalidates the iterator the device number is read from.
  record(Event::OutputClosed, out, open->second.device);
  openOutputs_.erase(open);
}

// --- input ---

int MemoryMidiSystem::inputCount() {
  std::lock_guard<std::mutex> lock(state_);
  return static_cast<int>(inputs_.size());
}

std::string MemoryMidiSystem::inputName(int device) {
  std::lock_guard<std::mutex> lock(state_);
  if (device < 0 || device >= static_cast<int>(inputs_.size())) return {};
  return inputs_[device];
}

Handle MemoryMidiSystem::openInput(int device, InputCallback callback) {
  // Declared outside the block so that state_ is released before deliver, which locks it again.
  // The entry must already be in the map by then, or deliver would not find the callback to
  // announce the opening to.
  Handle handle = 0;
  {
    std::lock_guard<std::mutex> lock(state_);
    if (device < 0 || device >= static_cast<int>(inputs_.size()) || failingInputs_.count(device)) return 0;
    handle = nextHandle();
    openInputs_[handle] = {device, std::move(callback)};
    record(Event::InputOpened, handle, device);
  }
  // A driver announces the opening to the callback before the open returns.
  deliver(handle, kInputOpened, 0);
  return handle;
}

void MemoryMidiSystem::startInput(Handle in) {
  std::lock_guard<std::mutex> lock(state_);
  auto open = openInputs_.find(in);
  if (open == openInputs_.end()) return;
  open->second.started = true;
  // Message times count from here, so starting again after a stop restarts them from 0.
  open->second.startTime = now();
  record(Event::InputStarted, in, open->second.device);
}

void MemoryMidiSystem::stopInput(Handle in) {
  // Waits until a running callback has returned, so no message arrives after this call returns.
  // For the same reason a callback must not stop, reset or close an input from inside a delivery:
  // it would wait for itself.
  std::lock_guard<std::mutex> waitForDelivery(delivery_);
  std::lock_guard<std::mutex> lock(state_);
  auto open = openInputs_.find(in);
  if (open == openInputs_.end()) return;
  open->second.started = false;
  record(Event::InputStopped, in, open->second.device);
}

void MemoryMidiSystem::resetInput(Handle in) {
  std::lock_guard<std::mutex> waitForDelivery(delivery_);
  std::lock_guard<std::mutex> lock(state_);
  auto open = openInputs_.find(in);
  if (open == openInputs_.end()) return;
  open->second.started = false;
  record(Event::InputReset, in, open->second.device);
}

void MemoryMidiSystem::closeInput(Handle in) {
  // Moved out of the entry so that it outlives the erase and can be called with both mutexes
  // released.
  InputCallback callback;
  {
    std::lock_guard<std::mutex> waitForDelivery(delivery_);
    std::lock_guard<std::mutex> lock(state_);
    auto open = openInputs_.find(in);
    if (open == openInputs_.end()) return;
    record(Event::InputClosed, in, open->second.device);
    callback = std::move(open->second.callback);
    openInputs_.erase(open);
  }
  // The last word the callback hears, before close returns.
  if (callback) callback(kInputClosed, 0, 0);
}

bool MemoryMidiSystem::deliver(Handle in, std::uint32_t code, std::uint32_t param1) {
  // Held to the end of the method, so deliveries run one at a time, across all inputs. A callback
  // that injects another message on the same thread would deadlock.
  std::lock_guard<std::mutex> delivering(delivery_);
  InputCallback callback;
  std::uint32_t sinceStart = 0;
  {
    std::lock_guard<std::mutex> lock(state_);
    auto open = openInputs_.find(in);
    if (open == openInputs_.end() || !open->second.callback) return false;
    const bool announcement = code == kInputOpened;
    // The opening announcement is exempt because an input is not started yet when it is opened;
    // other codes are dropped until startInput.
    if (!announcement && !open->second.started) return false;
    // A copy, so the callback runs without state_ and may itself send messages or query the
    // records.
    callback = open->second.callback;
    // Unsigned subtraction stays right when the clock wraps: started at 0xFFFFFFF0 and now at 0x10
    // gives 0x20, 32 milliseconds.
    sinceStart = now() - open->second.startTime;
  }
  callback(code, param1, sinceStart);
  return true;
}

bool MemoryMidiSystem::inject(int device, std::uint32_t message, std::uint32_t code) {
  // The lock is released between this lookup and the delivery. If the input is closed in between,
  // deliver no longer finds the handle and returns false.
  const Handle in = inputHandle(device);
  return in != 0 && deliver(in, code, message);
}

bool MemoryMidiSystem::injectFromThread(int device, std::uint32_t message, std::uint32_t code) {
  bool delivered = false;
  std::thread driver([&] { delivered = inject(device, message, code); });
  // The thread writes `delivered` through a reference to this frame, so it must be joined before
  // the value is read and the frame ends. The caller must not hold a lock the callback needs.
  driver.join();
  return delivered;
}

// --- clock ---

void MemoryMidiSystem::beginPreciseTiming() {
  std::lock_guard<std::mutex> lock(state_);
  // Only the call is noted: the clock behaves as before, and begins are not matched with ends.
  record(Event::PreciseTimingBegun, 0, 0);
}

void MemoryMidiSystem::endPreciseTiming() {
  std::lock_guard<std::mutex> lock(state_);
  record(Event::PreciseTimingEnded, 0, 0);
}

}  // namespace qz::midi
