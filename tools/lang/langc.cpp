// Compiles a language text source (UTF-8, one "number=text" line per text,
// "#" comments) into the program's two table files: stem + "1" holds the
// characters (each stored as its cp1252 code minus one), stem + "2" the index
// of 8-byte records (first and last position, 1-based, little-endian).
#include <QFile>
#include <QString>

#include <cstdio>
#include <map>
#include <string>

#include "platform/cp1252.h"
#include "platform/filecache.h"

namespace {

void PutInt32(std::string& out, long v) {
    const auto u = static_cast<unsigned long>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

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
    std::map<long, std::string> texts;
    int lineNo = 0;
    bool ok = true;
    while (!in.atEnd()) {
        QByteArray raw = in.readLine();
        ++lineNo;
        while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
        if (raw.isEmpty() || raw.startsWith('#')) continue;
        const int eq = raw.indexOf('=');
        bool numOk = false;
        const long n = eq > 0 ? raw.left(eq).toLong(&numOk) : 0;
        if (!numOk || n < 1) {
            std::fprintf(stderr, "%s:%d: expected number=text\n", argv[1], lineNo);
            ok = false;
            continue;
        }
        const QString text = QString::fromUtf8(raw.mid(eq + 1));
        const std::string bytes = nv::platform::ToCp1252(text);
        if (nv::platform::FromCp1252(bytes) != text) {
            std::fprintf(stderr, "%s:%d: text %ld holds a character that cp1252 cannot store\n", argv[1], lineNo, n);
            ok = false;
        }
        if (!texts.emplace(n, bytes).second) {
            std::fprintf(stderr, "%s:%d: text %ld given twice\n", argv[1], lineNo, n);
            ok = false;
        }
    }
    if (!ok) return 1;
    std::string chars;
    std::string index;
    const long count = texts.empty() ? 0 : texts.rbegin()->first;
    for (long n = 1; n <= count; ++n) {
        const auto it = texts.find(n);
        const std::string& t = it == texts.end() ? std::string() : it->second;
        const long first = static_cast<long>(chars.size()) + 1;
        for (char c : t) chars.push_back(static_cast<char>(static_cast<unsigned char>(c) - 1));
        PutInt32(index, first);
        PutInt32(index, first + static_cast<long>(t.size()) - 1);  // last < first: empty
    }
    const QString stem = QString::fromLocal8Bit(argv[2]);
    if (!Write(stem + "1", chars) || !Write(stem + "2", index)) {
        std::fprintf(stderr, "%s: cannot write the tables\n", argv[2]);
        return 1;
    }
    return 0;
}
