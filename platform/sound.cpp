// Loads the sound library by file name from the program's folder and binds its seven names.
#include "platform/sound.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system.h"

SoundLibrary soundLibrary{};

static void* soundLibraryHandle = nullptr;
// The library's own release, when it has one; called before it is unloaded.
static void (*closeSoundLibrary)() = nullptr;

template <typename Function>
static bool Bind(void* library, const char* name, Function* slot) {
  *slot = reinterpret_cast<Function>(dlsym(library, name));
  return *slot != nullptr;
}

static bool BindAll(void* library, SoundLibrary* bound) {
  return Bind(library, "FSOUND_Init", &bound->FSOUND_Init) &&
         Bind(library, "FSOUND_Sample_Load", &bound->FSOUND_Sample_Load) &&
         Bind(library, "FSOUND_PlaySound", &bound->FSOUND_PlaySound) &&
         Bind(library, "FMUSIC_LoadSongMemory", &bound->FMUSIC_LoadSongMemory) &&
         Bind(library, "FMUSIC_PlaySong", &bound->FMUSIC_PlaySong) &&
         Bind(library, "FMUSIC_SetMasterVolume", &bound->FMUSIC_SetMasterVolume) &&
         Bind(library, "FMUSIC_StopSong", &bound->FMUSIC_StopSong);
}

namespace {

// The machine this program was built for; a library for another cannot be loaded.
#if defined(__x86_64__)
constexpr uint16_t NativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t NativeMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t NativeMachine = EM_386;
#elif defined(__arm__)
constexpr uint16_t NativeMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t NativeMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr uint16_t NativeMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr uint16_t NativeMachine = EM_S390;
#else
constexpr uint16_t NativeMachine = EM_NONE;  // not checked
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char NativeByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char NativeByteOrder = ELFDATA2MSB;
#endif
constexpr unsigned char NativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// Closes the file descriptor it holds when it goes.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

bool ReadAt(int fd, void* buffer, size_t count, uint64_t offset) {
  auto* into = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t got = pread(fd, into, count, static_cast<off_t>(offset));
    if (got <= 0) return false;
    into += got;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<size_t>(got);
  }
  return true;
}

// True when [offset, offset + length) lies inside a file of `size` bytes.
bool InsideFile(uint64_t offset, uint64_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

bool SaneHeader(const ElfW(Ehdr) & header, uint64_t size) {
  return std::equal(header.e_ident, header.e_ident + SELFMAG, ELFMAG) &&
         header.e_ident[EI_CLASS] == NativeClass && header.e_ident[EI_DATA] == NativeByteOrder &&
         header.e_ident[EI_VERSION] == EV_CURRENT && header.e_type == ET_DYN &&
         (NativeMachine == EM_NONE || header.e_machine == NativeMachine) &&
         header.e_version == EV_CURRENT && header.e_ehsize == sizeof(ElfW(Ehdr)) &&
         header.e_phentsize == sizeof(ElfW(Phdr)) && header.e_phnum > 0 &&
         header.e_phnum != PN_XNUM &&
         InsideFile(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), size);
}

}  // namespace

// The loader maps a library's segments straight from the file, and a segment that reaches past
// the end of a cut-off file faults the process (SIGBUS) inside dlopen. So the file must be a
// whole shared object for this machine: a sane header, and every segment inside the file.
bool IsCompleteSharedObject(const char* path) {
  FileDescriptor file{open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat status {};
  if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const auto size = static_cast<uint64_t>(status.st_size);
  ElfW(Ehdr) header{};
  if (!ReadAt(file.fd, &header, sizeof header, 0) || !SaneHeader(header, size)) return false;
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(file.fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
    return false;
  bool loadable = false;
  for (const ElfW(Phdr) & segment : segments) {
    if (!InsideFile(segment.p_offset, segment.p_filesz, size)) return false;
    if (segment.p_type != PT_LOAD) continue;
    if (segment.p_filesz > segment.p_memsz) return false;
    loadable = true;
  }
  return loadable;
}

int LoadSoundLibraryFrom(const char* path) {
  UnloadSoundLibrary();
  soundLibrary = SoundLibrary{};
  if (!IsCompleteSharedObject(path)) return 0;
  // Kept resident: unloading it would unload the mixer's libraries too, and libgomp (pulled in
  // through fluidsynth) loses the word it allocates at load, which leak checkers then report.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) return 0;
  SoundLibrary bound{};
  if (!BindAll(library, &bound)) {
    dlclose(library);
    return 0;
  }
  soundLibraryHandle = library;
  soundLibrary = bound;
  Bind(library, "FSOUND_Close", &closeSoundLibrary);
  return 1;
}

int LoadSoundLibrary() {
  const std::string path = ProgramFolder() + SoundLibraryFileName;
  return LoadSoundLibraryFrom(path.c_str());
}

int SoundLibraryLoaded() {
  return soundLibraryHandle != nullptr ? 1 : 0;
}

// Fakes installed by tests stay until a real library replaces them. A resident library still
// releases its samples, songs and device here, while no other thread calls it.
void UnloadSoundLibrary() {
  if (soundLibraryHandle == nullptr) return;
  soundLibrary = SoundLibrary{};
  if (closeSoundLibrary != nullptr) closeSoundLibrary();
  closeSoundLibrary = nullptr;
  dlclose(soundLibraryHandle);
  soundLibraryHandle = nullptr;
}
