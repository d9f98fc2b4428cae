// Preloaded into the test SSH server and its SFTP server, never into anything else.
//
// In sshd (RESINOR_SHIM_USER set): the printer account named there exists, belongs to the user
// the server runs as, lives in RESINOR_SHIM_HOME with /bin/sh, and its password is
// RESINOR_SHIM_PASSWORD. The test machine's account files are not touched.
//
// In sftp-server (RESINOR_SHIM_ROOT set): every path under "/home/pi" is mapped into
// RESINOR_SHIM_ROOT/home/pi, paths already inside RESINOR_SHIM_ROOT are kept, and every other
// path is refused with EACCES, so a transfer can neither read nor write the machine outside the
// test's folder. When RESINOR_SHIM_ROOT/sftp-fault holds "drop <bytes>" or "stall <bytes>", the
// server writes that many bytes of file data and then kills (drop) or stops (stall) the
// client's session process, as a printer losing power or hanging mid-copy does; the file is
// removed when the fault fires, so it fires once.
#include <crypt.h>
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

namespace
{

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct passwd *fakeAccount(const char *name)
{
    const char *user = getenv("RESINOR_SHIM_USER");
    if (!user || !name || strcmp(user, name) != 0)
        return nullptr;
    static struct passwd pw;
    static std::string userName, home, hash;
    userName = user;
    home = getenv("RESINOR_SHIM_HOME") ? getenv("RESINOR_SHIM_HOME") : "/nonexistent";
    const char *password = getenv("RESINOR_SHIM_PASSWORD");
    const char *hashed = crypt(password ? password : "", "$6$resinortest$");
    hash = hashed ? hashed : "*";
    pw.pw_name = &userName[0];
    pw.pw_passwd = &hash[0];
    pw.pw_uid = getuid();
    pw.pw_gid = getgid();
    pw.pw_gecos = &userName[0];
    pw.pw_dir = &home[0];
    pw.pw_shell = const_cast<char *>("/bin/sh");
    return &pw;
}

// Returns false (errno EACCES) for a path outside the sandbox; otherwise fills mapped.
bool mapPath(const char *path, std::string &mapped)
{
    const char *root = getenv("RESINOR_SHIM_ROOT");
    if (!root || !path) {
        mapped = path ? path : "";
        return true;
    }
    const std::string p(path);
    const std::string r(root);
    // The few system files the C library itself opens while the server starts.
    static const char *const systemFiles[] = {"/dev/null",   "/etc/localtime", "/etc/nsswitch.conf",
                                              "/etc/passwd", "/etc/group",     "/etc/ld.so.cache"};
    for (const char *f : systemFiles) {
        if (p == f) {
            mapped = p;
            return true;
        }
    }
    if (p.find("..") != std::string::npos) {
        errno = EACCES;
        return false;
    }
    const std::string home = "/home/pi";
    if (p == home || p.compare(0, home.size() + 1, home + "/") == 0) {
        mapped = r + p;
        return true;
    }
    if (p == r || p.compare(0, r.size() + 1, r + "/") == 0) {
        mapped = p;
        return true;
    }
    if (!p.empty() && p[0] != '/') {
        // Relative paths resolve against the working folder, which is the sandboxed home.
        mapped = p;
        return true;
    }
    errno = EACCES;
    return false;
}

// The nearest sshd above this process: the one that carries the client's connection.
pid_t sessionProcess()
{
    pid_t p = getppid();
    for (int depth = 0; depth < 8 && p > 1; ++depth) {
        char path[64];
        snprintf(path, sizeof path, "/proc/%d/comm", int(p));
        char comm[64] = {0};
        if (FILE *f = fopen(path, "r")) {
            if (!fgets(comm, sizeof comm, f))
                comm[0] = 0;
            fclose(f);
        }
        if (strncmp(comm, "sshd", 4) == 0)
            return p;
        snprintf(path, sizeof path, "/proc/%d/stat", int(p));
        char stat[512] = {0};
        pid_t parent = 0;
        if (FILE *f = fopen(path, "r")) {
            if (fgets(stat, sizeof stat, f)) {
                const char *close = strrchr(stat, ')');
                char state = 0;
                int pp = 0;
                if (close && sscanf(close + 1, " %c %d", &state, &pp) == 2)
                    parent = pid_t(pp);
            }
            fclose(f);
        }
        p = parent;
    }
    return 0;
}

struct Fault {
    bool loaded = false;
    bool armed = false;
    bool stall = false;
    long long budget = 0;
};

Fault &fault()
{
    static Fault f;
    if (!f.loaded) {
        f.loaded = true;
        const char *root = getenv("RESINOR_SHIM_ROOT");
        if (!root)
            return f;
        const std::string path = std::string(root) + "/sftp-fault";
        if (FILE *file = fopen(path.c_str(), "r")) {
            char mode[16] = {0};
            long long bytes = 0;
            if (fscanf(file, "%15s %lld", mode, &bytes) == 2) {
                f.armed = true;
                f.stall = strcmp(mode, "stall") == 0;
                f.budget = bytes;
            }
            fclose(file);
        }
    }
    return f;
}

void fireFault(bool stall)
{
    const char *root = getenv("RESINOR_SHIM_ROOT");
    if (root)
        unlink((std::string(root) + "/sftp-fault").c_str());
    const pid_t session = sessionProcess();
    if (session > 0)
        kill(session, stall ? SIGSTOP : SIGKILL);
    if (stall)
        raise(SIGSTOP);
    _exit(1);
}

} // namespace

#define MAP_OR_FAIL(path, var, failValue)                                                          \
    std::string var;                                                                               \
    if (!mapPath(path, var))                                                                       \
        return failValue;

extern "C" {

struct passwd *getpwnam(const char *name)
{
    if (struct passwd *pw = fakeAccount(name))
        return pw;
    return real<struct passwd *(*)(const char *)>("getpwnam")(name);
}

int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, int, ...)>("open")(p.c_str(), flags, mode);
}

int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, int, ...)>("open64")(p.c_str(), flags, mode);
}

ssize_t write(int fd, const void *buf, size_t count)
{
    auto realWrite = real<ssize_t (*)(int, const void *, size_t)>("write");
    struct stat st;
    Fault &f = fault();
    if (!f.armed || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return realWrite(fd, buf, count);
    if (static_cast<long long>(count) <= f.budget) {
        f.budget -= static_cast<long long>(count);
        return realWrite(fd, buf, count);
    }
    if (f.budget > 0)
        realWrite(fd, buf, size_t(f.budget));
    f.armed = false;
    fireFault(f.stall);
    return -1;
}

DIR *opendir(const char *path)
{
    MAP_OR_FAIL(path, p, nullptr);
    return real<DIR *(*)(const char *)>("opendir")(p.c_str());
}

int stat(const char *path, struct stat *st)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, struct stat *)>("stat")(p.c_str(), st);
}

int lstat(const char *path, struct stat *st)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, struct stat *)>("lstat")(p.c_str(), st);
}

int chdir(const char *path)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *)>("chdir")(p.c_str());
}

int chmod(const char *path, mode_t mode)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, mode_t)>("chmod")(p.c_str(), mode);
}

int chown(const char *path, uid_t uid, gid_t gid)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, uid_t, gid_t)>("chown")(p.c_str(), uid, gid);
}

int fchmodat(int dirfd, const char *path, mode_t mode, int flags)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(int, const char *, mode_t, int)>("fchmodat")(dirfd, p.c_str(), mode, flags);
}

int fchownat(int dirfd, const char *path, uid_t uid, gid_t gid, int flags)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(int, const char *, uid_t, gid_t, int)>("fchownat")(dirfd, p.c_str(), uid,
                                                                           gid, flags);
}

int utimensat(int dirfd, const char *path, const struct timespec times[2], int flags)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(int, const char *, const struct timespec *, int)>("utimensat")(
        dirfd, p.c_str(), times, flags);
}

int utimes(const char *path, const struct timeval times[2])
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, const struct timeval *)>("utimes")(p.c_str(), times);
}

int link(const char *from, const char *to)
{
    MAP_OR_FAIL(from, f, -1);
    MAP_OR_FAIL(to, t, -1);
    return real<int (*)(const char *, const char *)>("link")(f.c_str(), t.c_str());
}

int symlink(const char *target, const char *path)
{
    // A link pointing out of the sandbox would let a later open escape it.
    MAP_OR_FAIL(target, t, -1);
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, const char *)>("symlink")(t.c_str(), p.c_str());
}

ssize_t readlink(const char *path, char *buf, size_t size)
{
    MAP_OR_FAIL(path, p, -1);
    return real<ssize_t (*)(const char *, char *, size_t)>("readlink")(p.c_str(), buf, size);
}

int rename(const char *from, const char *to)
{
    MAP_OR_FAIL(from, f, -1);
    MAP_OR_FAIL(to, t, -1);
    return real<int (*)(const char *, const char *)>("rename")(f.c_str(), t.c_str());
}

int mkdir(const char *path, mode_t mode)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, mode_t)>("mkdir")(p.c_str(), mode);
}

int rmdir(const char *path)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *)>("rmdir")(p.c_str());
}

int unlink(const char *path)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *)>("unlink")(p.c_str());
}

int truncate(const char *path, off_t length)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, off_t)>("truncate")(p.c_str(), length);
}

int statvfs(const char *path, struct statvfs *buf)
{
    MAP_OR_FAIL(path, p, -1);
    return real<int (*)(const char *, struct statvfs *)>("statvfs")(p.c_str(), buf);
}

char *__realpath_chk(const char *path, char *resolved, size_t)
{
    MAP_OR_FAIL(path, p, nullptr);
    return real<char *(*)(const char *, char *)>("realpath")(p.c_str(), resolved);
}

char *realpath(const char *path, char *resolved)
{
    MAP_OR_FAIL(path, p, nullptr);
    return real<char *(*)(const char *, char *)>("realpath")(p.c_str(), resolved);
}

} // extern "C"
