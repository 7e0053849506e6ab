// A program folder of the test's choosing, for level files and other data files.
#include "platform/backends.h"
#include "platform/testing.h"

static std::string testFolder;

static const std::string& TestFolder() {
  return testFolder;
}

void TestSetProgramFolder(const std::string& folder) {
  testFolder = folder;
  programFolderSource.store(folder.empty() ? ExecutableFolder : TestFolder,
                            std::memory_order_relaxed);
}
