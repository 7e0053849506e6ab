// Message boxes recorded instead of shown, so that a test neither blocks on nor needs a display.
#include <mutex>

#include "platform/backends.h"
#include "platform/testing.h"

static std::mutex recordedBoxesLock;
static std::vector<RecordedMessageBox> recordedBoxes;

static void RecordMessageBox(std::string_view title, std::string_view text, int flags) {
  std::lock_guard<std::mutex> guard(recordedBoxesLock);
  recordedBoxes.push_back({std::string(title), std::string(text), flags});
}

void TestRecordMessageBoxes(bool on) {
  messageBoxPresenter.store(on ? RecordMessageBox : ShowSdlMessageBox, std::memory_order_relaxed);
}

const std::vector<RecordedMessageBox>& TestMessageBoxes() {
  return recordedBoxes;
}

void TestClearMessageBoxes() {
  std::lock_guard<std::mutex> guard(recordedBoxesLock);
  recordedBoxes.clear();
}
