/* Faults for the store's files, preloaded into a process (LD_PRELOAD).
 *
 * Only files whose path contains $MARBLE_FAULT_FILE are touched (the
 * preference store and its -wal/-shm/-journal companions when it is
 * "preferences.db"); every other file works as usual.
 *
 *   MARBLE_FAULT_FULL=1          every write to those files fails with ENOSPC,
 *                                as on a full disk
 *   MARBLE_FAULT_KILL_AT=N       the Nth write or sync on those files ends the
 *                                process with SIGKILL ...
 *   MARBLE_FAULT_KILL_HOW=before ... before the call,
 *                        after   ... after it returned,
 *                        half    ... halfway: half of a write's bytes written
 *                                (a sync: before it)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long g_kill_at = -1;
static long g_calls = 0;
static int g_full = 0;
static const char* g_pattern = NULL;
static const char* g_how = "before";

__attribute__((constructor)) static void Setup(void) {
  g_pattern = getenv("MARBLE_FAULT_FILE");
  const char* at = getenv("MARBLE_FAULT_KILL_AT");
  if (at && *at) g_kill_at = atol(at);
  const char* how = getenv("MARBLE_FAULT_KILL_HOW");
  if (how && *how) g_how = how;
  const char* full = getenv("MARBLE_FAULT_FULL");
  g_full = full && *full == '1';
}

static int Matches(int fd) {
  if (!g_pattern || !*g_pattern) return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  return strstr(path, g_pattern) != NULL;
}

static void Die(void) { raise(SIGKILL); }

/* Counts one call on a store file; whether this call is the one to die in. */
static int IsFatal(void) { return g_kill_at > 0 && ++g_calls == g_kill_at; }

typedef ssize_t (*WriteFn)(int, const void*, size_t);
typedef ssize_t (*PwriteFn)(int, const void*, size_t, off_t);
typedef int (*SyncFn)(int);

#define REAL(type, name) ((type)dlsym(RTLD_NEXT, name))

static ssize_t Write(int fd, const void* buf, size_t count, off_t offset, int positioned, const char* name) {
  if (!Matches(fd)) {
    return positioned ? REAL(PwriteFn, name)(fd, buf, count, offset) : REAL(WriteFn, name)(fd, buf, count);
  }
  if (g_full) {
    errno = ENOSPC;
    return -1;
  }
  const int fatal = IsFatal();
  if (fatal && strcmp(g_how, "before") == 0) Die();
  if (fatal && strcmp(g_how, "half") == 0) {
    const size_t half = count / 2;
    if (positioned) REAL(PwriteFn, name)(fd, buf, half, offset);
    else REAL(WriteFn, name)(fd, buf, half);
    REAL(SyncFn, "fdatasync")(fd); /* the half must reach the file, as a power cut would leave it */
    Die();
  }
  const ssize_t done = positioned ? REAL(PwriteFn, name)(fd, buf, count, offset) : REAL(WriteFn, name)(fd, buf, count);
  if (fatal) Die();
  return done;
}

ssize_t write(int fd, const void* buf, size_t count) { return Write(fd, buf, count, 0, 0, "write"); }
ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) { return Write(fd, buf, count, offset, 1, "pwrite"); }
ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  return Write(fd, buf, count, offset, 1, "pwrite64");
}

static int Sync(int fd, const char* name) {
  if (Matches(fd) && IsFatal()) {
    if (strcmp(g_how, "after") == 0) REAL(SyncFn, name)(fd);
    Die();
  }
  return REAL(SyncFn, name)(fd);
}

int fsync(int fd) { return Sync(fd, "fsync"); }
int fdatasync(int fd) { return Sync(fd, "fdatasync"); }
