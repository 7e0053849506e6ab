// One random generator that both threads draw from.
#include <mutex>
#include <random>

#include "platform/system.h"

static std::mutex generatorLock;
static std::mt19937 generator;

void SeedRandom(uint32_t seed) {
  std::lock_guard<std::mutex> guard(generatorLock);
  generator.seed(seed);
}

void SeedRandomFromClock() {
  // Under the fake clock, the seed is whatever time the test set, so runs repeat.
  SeedRandom(timeGetTime());
}

int32_t RandomInclusive(int32_t n) {
  // Returns at once, so no draw is taken from the shared generator.
  if (n <= 0) return 0;
  std::uniform_int_distribution<int32_t> range(0, n);
  // Both threads share the generator; the distribution is local, so only the draw needs the lock.
  std::lock_guard<std::mutex> guard(generatorLock);
  return range(generator);
}
