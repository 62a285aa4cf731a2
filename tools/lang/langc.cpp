// Compiles a language text source (UTF-8, one "number=text" line per text,
// "#" comments) into the program's two table files: stem + "1" holds the
// characters (each stored as its cp1252 code minus one), stem + "2" the index
// of 8-byte records (first and last position, 1-based, little-endian).
#include <QFile>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/dlingua.h"
#include "platform/filecache.h"

namespace {

bool Write(const QString& path, const std::string& bytes) {
    return nv::platform::SaveFileAtomically(QFile::encodeName(path).toStdString(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s source.txt output-stem\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    const QByteArray source = in.readAll();
    std::string chars;
    std::string index;
    std::vector<std::string> problems;
    if (!nv::CompileLanguageSource(std::string(source.constData(), static_cast<size_t>(source.size())), chars, index,
                                   problems)) {
        for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", argv[1], p.c_str());
        return 1;
    }
    const QString stem = QString::fromLocal8Bit(argv[2]);
    if (!Write(stem + "1", chars) || !Write(stem + "2", index)) {
        std::fprintf(stderr, "%s: cannot write the tables\n", argv[2]);
        return 1;
    }
    return 0;
}
