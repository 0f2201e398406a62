/*
 * Reads whole files under a size limit, and writes or renames files so that half-written content
 * does not appear under the final name. New bytes go to a temporary file, are flushed, and only
 * then renamed over the target, after which the folder is flushed too. Setting a file aside first
 * looks for a free name and then renames without replacing. The helpers leave their reason in
 * errno, so a caller has to read it before making another system call.
 */
#include "engine/files/files.h"

#include "engine/time/wall_clock.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string utcStamp() {
    auto t = static_cast<time_t>(WallClock::NowEpoch());
    struct tm parts {};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// lstat looks at the entry itself, so a link that points nowhere still counts as taken.
bool pathTaken(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

bool syncFolder(const fs::path& dir) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Renames without ever replacing what is already at `to`.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    // The kernel checks for the target and renames in one step.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors lead to the fallback; others, such as EEXIST, are the real answer and
    // go back to the caller in errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: look first.
    if (pathTaken(to)) {
        // Set by hand so that callers see the same error whichever way the rename was tried.
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, and the loop then goes on with the rest. A
        // result of 0 counts as a failure, otherwise the loop could spin without progress.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

Result<std::string> ReadWholeFile(const fs::path& file, uint64_t maxBytes, std::string_view what) {
    using R = Result<std::string>;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return R::Fail(fmt::format("{}: cannot read the {}: {}", file.string(), what, std::strerror(errno)));
    struct stat st {};
    // A regular file that is too large is refused here, before a byte is read. For anything else
    // the size says nothing, and the check in the loop decides.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return R::Fail(fmt::format("{}: the {} has {} bytes; a {} may have at most {}", file.string(), what,
                                   static_cast<uint64_t>(st.st_size), what, maxBytes));
    }
    std::string text;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            return R::Fail(fmt::format("{}: cannot read the {}: {}", file.string(), what, std::strerror(err)));
        }
        if (n == 0) break;
        // A pipe or a growing file shows its size only as it comes.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return R::Fail(fmt::format("{}: the {} has more than {} bytes; a {} may have at most {}", file.string(),
                                       what, maxBytes, what, maxBytes));
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

Result<> WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    // Beside the file, so the rename stays on one file system; unique to this process and write.
    static std::atomic<unsigned> writes{0};
    const fs::path temporary = file.string() + fmt::format(".tmp-{}-{}", ::getpid(), writes++);
    // O_EXCL makes the open fail when the name already exists, so a leftover file or link is never
    // written into.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Result<>::Fail(fmt::format("cannot write {}: {}", file.string(), std::strerror(errno)));
    int err = 0;
    // The flush runs only when all bytes were written. A write that returned 0 may leave errno at
    // 0, and EIO then stands in so the failure is not lost.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) err = errno ? errno : EIO;
    // Closing can report a write error that came late; an earlier error keeps precedence.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(temporary.c_str());
        return Result<>::Fail(fmt::format("cannot write {}: {}", file.string(), std::strerror(err)));
    }
    if (auto moved = MoveIntoPlace(temporary, file, IfThere::Replace); !moved) {
        ::unlink(temporary.c_str());
        return moved;
    }
    return {};
}

Result<> RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (renameNoReplace(from, to)) return {};
    return Result<>::Fail(std::strerror(errno));
}

Result<> MoveIntoPlace(const fs::path& from, const fs::path& to, IfThere ifThere) {
    const bool moved = ifThere == IfThere::Keep ? renameNoReplace(from, to) : ::rename(from.c_str(), to.c_str()) == 0;
    if (!moved)
        return Result<>::Fail(fmt::format("cannot move {} into place: {}", from.string(), std::strerror(errno)));
    // A rename is only kept once its folder is on the disk; a folder that cannot be flushed
    // (some file systems refuse) still has the file in place.
    syncFolder(to.parent_path());
    return {};
}

// A name counts as free only when it and its companion names are all unused: with "-wal" given, an
// existing `<base>-wal` is enough to move on to `<base>.1`. The name is only looked up, not
// reserved.
fs::path AsideName(const fs::path& file, std::initializer_list<std::string_view> companions) {
    const std::string base = file.filename().string() + ".unreadable-" + utcStamp();
    auto taken = [&](const fs::path& p) {
        if (pathTaken(p)) return true;
        for (std::string_view suffix : companions)
            if (pathTaken(p.string() + std::string(suffix))) return true;
        return false;
    };
    fs::path target = file.parent_path() / base;
    for (int n = 1; taken(target); ++n) target = file.parent_path() / fmt::format("{}.{}", base, n);
    return target;
}

Result<fs::path> MoveAside(const fs::path& file) {
    const fs::path target = AsideName(file);
    // The name may have been taken since AsideName looked, so the rename must not replace; the
    // move then fails and `file` stays where it was.
    if (auto moved = RenameNoReplace(file, target); !moved) return moved;
    return target;
}

}  // namespace engine
