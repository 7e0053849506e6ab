// The program's folder and the read-only data files opened relative to it.
#include "platform/system.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

#include "platform/backends.h"

namespace {
constexpr int DataFileCount = 8;
}

static std::string recordedFolder;
// An open data file and how many of the bytes it held when it was opened are still unread.
struct DataFile {
  FILE* stream = nullptr;
  int64_t bytesLeft = 0;
};
static std::array<DataFile, DataFileCount> dataFiles{};

void RecordProgramFolder() {
  char* base = SDL_GetBasePath();
  recordedFolder = base != nullptr ? base : "./";
  SDL_free(base);
  if (recordedFolder.empty() || recordedFolder.back() != '/') recordedFolder += '/';
}

const std::string& ExecutableFolder() {
  if (recordedFolder.empty()) RecordProgramFolder();
  return recordedFolder;
}

std::atomic<FolderSource> programFolderSource{ExecutableFolder};

const std::string& ProgramFolder() {
  return programFolderSource.load(std::memory_order_relaxed)();
}

static bool ValidFileNumber(int fileNumber) {
  return fileNumber >= 0 && fileNumber < DataFileCount;
}

// Only a regular file is a data file: a FIFO would block the open, and a device or a file that
// grows while it is read would never end. O_NONBLOCK keeps the open itself from waiting for a
// FIFO's writer; it changes nothing for a regular file.
static FILE* OpenRegularFile(const std::string& path, int64_t* size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat status {};
  FILE* stream = nullptr;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) stream = fdopen(fd, "rb");
  if (stream == nullptr) {
    close(fd);
    return nullptr;
  }
  *size = static_cast<int64_t>(status.st_size);
  return stream;
}

int OpenDataFile(int fileNumber, std::string_view fileName) {
  if (!ValidFileNumber(fileNumber)) return 0;
  CloseDataFile(fileNumber);
  // Opened read-only, so a missing file is never created.
  const std::string path = ProgramFolder() + std::string(fileName);
  DataFile& file = dataFiles[fileNumber];
  file.stream = OpenRegularFile(path, &file.bytesLeft);
  return file.stream != nullptr ? 1 : 0;
}

static DataFile* OpenFile(int fileNumber) {
  if (!ValidFileNumber(fileNumber) || dataFiles[fileNumber].stream == nullptr) return nullptr;
  return &dataFiles[fileNumber];
}

// Reads end at the size the file had when it was opened, whatever is appended later.
bool ReadSignedByte(int fileNumber, int32_t* value) {
  if (value == nullptr) return false;
  *value = 0;
  DataFile* file = OpenFile(fileNumber);
  if (file == nullptr || file->bytesLeft <= 0) return false;
  const int byte = std::fgetc(file->stream);
  if (byte == EOF) {
    file->bytesLeft = 0;
    return false;
  }
  --file->bytesLeft;
  *value = static_cast<int8_t>(static_cast<uint8_t>(byte));
  return true;
}

int64_t ReadDataBytes(int fileNumber, uint8_t* into, int64_t count) {
  DataFile* file = OpenFile(fileNumber);
  if (file == nullptr || into == nullptr || count <= 0) return 0;
  const auto wanted = static_cast<size_t>(std::min(count, file->bytesLeft));
  const size_t got = std::fread(into, 1, wanted, file->stream);
  file->bytesLeft = got < wanted ? 0 : file->bytesLeft - static_cast<int64_t>(got);
  return static_cast<int64_t>(got);
}

int64_t DataFileBytesLeft(int fileNumber) {
  const DataFile* file = OpenFile(fileNumber);
  return file != nullptr ? file->bytesLeft : 0;
}

void CloseDataFile(int fileNumber) {
  DataFile* file = OpenFile(fileNumber);
  if (file == nullptr) return;
  std::fclose(file->stream);
  *file = DataFile{};
}

void PreferLargePages(void* start, std::size_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<uintptr_t>(start) + page - 1) / page * page;
  const auto end = (reinterpret_cast<uintptr_t>(start) + bytes) / page * page;
  if (page > 0 && end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}
