#include "Paths.h"

#include "Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace qfa {

std::string ToNativeSeparators(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (IsPathSeparator(c))
            c = kPathSeparator;
    return s;
}

QString ToFsPath(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (IsPathSeparator(c))
            c = '/';
    // Names follow the one text rule of Text.h, so that a folder typed into the
    // settings or a name read from a list file meets the same file on every
    // platform.
    return DecodeText(s);
}

std::string FromFsPath(const QString& path) {
    return EncodeText(QDir::toNativeSeparators(path));
}

bool FileExists(std::string_view path) {
    const QFileInfo info(ToFsPath(path));
    return info.exists() && !info.isDir();
}

bool IsRegularFile(std::string_view path) {
    return QFileInfo(ToFsPath(path)).isFile();
}

bool SameFile(std::string_view a, std::string_view b) {
#ifdef _WIN32
    const QString ca = QFileInfo(ToFsPath(a)).canonicalFilePath();
    const QString cb = QFileInfo(ToFsPath(b)).canonicalFilePath();
    return !ca.isEmpty() && ca.compare(cb, Qt::CaseInsensitive) == 0;
#else
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(ToFsPath(a)).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(ToFsPath(b)).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

namespace {

#ifdef _WIN32
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// The real path, every link and ".." resolved by the file system itself; empty
// when it does not exist.
QString RealPath(const QString& path) {
#ifdef _WIN32
    return QFileInfo(path).canonicalFilePath();
#else
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real)
        return {};
    const QString result = QFile::decodeName(real);
    std::free(real);
    return result;
#endif
}

// Far more links than any file system follows in one path.
constexpr int kMaxLinkHops = 4096;

bool IsWithin(const QString& inner, const QString& base) {
    if (inner.compare(base, kFileNameCase) == 0)
        return true;
    const QString prefix = base.endsWith('/') ? base : base + '/';
    return inner.startsWith(prefix, kFileNameCase);
}

// The text a link holds, made absolute against the folder it lies in; empty
// when path is not a link.
QString LinkTarget(const QString& realFolder, const QString& name) {
    const QString link = realFolder + (realFolder.endsWith('/') ? "" : "/") + name;
#ifdef _WIN32
    const QFileInfo info(link);
    return info.isSymbolicLink() ? info.symLinkTarget() : QString();
#else
    struct stat st {};
    const QByteArray native = QFile::encodeName(link);
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(native.constData(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return link; // unreadable: it follows itself and fails as a loop
    const QString target = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(n)));
    // Not cleaned: the file system takes "link/.." after the link.
    return target.startsWith('/') ? target : link.left(link.lastIndexOf('/') + 1) + target;
#endif
}

} // namespace

bool ResolvesInsideFolder(std::string_view folder, std::string_view path) {
    return ResolveInFolder(folder, path) == PathResolution::Inside;
}

PathResolution ResolveInFolder(std::string_view folder, std::string_view path) {
    const QString base = RealPath(ToFsPath(folder));
    if (base.isEmpty())
        return PathResolution::Inside;
    QString p = ToFsPath(path);
    // Each hop follows one link, named by its real folder and its name; a
    // link met again closes a loop. A chain is finite without one, but a
    // file system can hold a chain far longer than any reader follows.
    QSet<QString> followed;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        while (p.size() > 1 && p.endsWith('/'))
            p.chop(1);
        const qsizetype slash = p.lastIndexOf('/');
        const QString parent = slash < 0    ? QStringLiteral(".")
                               : slash == 0 ? QStringLiteral("/")
                                            : p.left(slash);
        const QString name = p.mid(slash + 1);
        const QString realParent = RealPath(parent);
        if (realParent.isEmpty())
            return PathResolution::Inside;
        if (!IsWithin(realParent, base))
            return PathResolution::Outside;
        if (name.isEmpty() || name == "." || name == "..") {
            const QString real = RealPath(p);
            return real.isEmpty() || IsWithin(real, base) ? PathResolution::Inside
                                                          : PathResolution::Outside;
        }
        const QString target = LinkTarget(realParent, name);
        if (target.isEmpty())
            return PathResolution::Inside;
        const QString link = realParent + (realParent.endsWith('/') ? "" : "/") + name;
        if (followed.contains(link))
            return PathResolution::Loop;
        followed.insert(link);
        p = target;
    }
    return PathResolution::Loop;
}

std::string PathForMessage(std::string_view path, std::string_view folder) {
    const QString file = QDir::cleanPath(QFileInfo(ToFsPath(path)).absoluteFilePath());
    if (!folder.empty()) {
        const QString base = QDir::cleanPath(QFileInfo(ToFsPath(folder)).absoluteFilePath());
#ifdef _WIN32
        const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
        const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
        const QString prefix = base.endsWith('/') ? base : base + '/';
        if (file.startsWith(prefix, cs) && file.size() > prefix.size())
            return FromFsPath(file.mid(prefix.size()));
    }
    return FromFsPath(file);
}

std::string ProgramDir() {
    std::string dir = FromFsPath(QCoreApplication::applicationDirPath());
    if (dir.empty() || !IsPathSeparator(dir.back()))
        dir += kPathSeparator;
    return dir;
}

} // namespace qfa
