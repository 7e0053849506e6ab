// The program's folder and the read-only data files opened relative to it.
#include "platform/system.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdio>

#include "platform/backends.h"

namespace {
constexpr int DataFileCount = 8;
}

static std::string recordedFolder;
static std::array<FILE*, DataFileCount> dataFiles{};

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

int OpenDataFile(int fileNumber, std::string_view fileName) {
  if (!ValidFileNumber(fileNumber)) return 0;
  CloseDataFile(fileNumber);
  const std::string path = ProgramFolder() + std::string(fileName);
  // "rb" never creates a file that is missing.
  dataFiles[fileNumber] = std::fopen(path.c_str(), "rb");
  return dataFiles[fileNumber] != nullptr ? 1 : 0;
}

bool ReadSignedByte(int fileNumber, int32_t* value) {
  if (value == nullptr) return false;
  *value = 0;
  if (!ValidFileNumber(fileNumber) || dataFiles[fileNumber] == nullptr) return false;
  const int byte = std::fgetc(dataFiles[fileNumber]);
  if (byte == EOF) return false;
  *value = static_cast<int8_t>(static_cast<uint8_t>(byte));
  return true;
}

void CloseDataFile(int fileNumber) {
  if (!ValidFileNumber(fileNumber) || dataFiles[fileNumber] == nullptr) return;
  std::fclose(dataFiles[fileNumber]);
  dataFiles[fileNumber] = nullptr;
}
