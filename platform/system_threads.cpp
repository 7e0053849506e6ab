// Threads over pthreads, with their stack size and a priority step through the nice value.
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/system.h"

namespace {
// The game asks for 4 KiB, far below what glibc's thread start-up and the sanitizers need.
constexpr std::size_t MinimumStackBytes = 256 * 1024;
constexpr int NormalPriority = 16;
constexpr int NiceMost = -20;
constexpr int NiceLeast = 19;

struct Thread {
  pthread_t id{};
  ThreadProc proc = nullptr;
  void* parameter = nullptr;
  std::atomic<pid_t> kernelId{0};
};
}  // namespace

static void* ThreadStart(void* raw) {
  auto* thread = static_cast<Thread*>(raw);
  thread->kernelId.store(static_cast<pid_t>(syscall(SYS_gettid)), std::memory_order_relaxed);
  thread->kernelId.notify_all();
  thread->proc(thread->parameter);
  return nullptr;
}

ThreadHandle SpawnThread(ThreadProc proc, void* parameter, std::size_t stackBytes) {
  if (proc == nullptr) return 0;
  auto* thread = new Thread;
  thread->proc = proc;
  thread->parameter = parameter;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, std::max(stackBytes, MinimumStackBytes));
  const int result = pthread_create(&thread->id, &attributes, ThreadStart, thread);
  pthread_attr_destroy(&attributes);
  if (result != 0) {
    delete thread;
    return 0;
  }
  return reinterpret_cast<ThreadHandle>(thread);
}

static pid_t KernelIdOf(Thread* thread) {
  thread->kernelId.wait(0, std::memory_order_relaxed);
  return thread->kernelId.load(std::memory_order_relaxed);
}

void AdjustThreadPriority(ThreadHandle handle, int priority) {
  if (handle == 0) return;
  const pid_t kernelId = KernelIdOf(reinterpret_cast<Thread*>(handle));
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(kernelId));
  if (nice == -1 && errno != 0) return;
  // A step above normal is one nice level lower; without the right to it, the thread stays.
  const int wanted = std::clamp(nice - (priority - NormalPriority), NiceMost, NiceLeast);
  setpriority(PRIO_PROCESS, static_cast<id_t>(kernelId), wanted);
}

void JoinThread(ThreadHandle handle) {
  if (handle == 0) return;
  auto* thread = reinterpret_cast<Thread*>(handle);
  pthread_join(thread->id, nullptr);
  delete thread;
}
