#include <QCoreApplication>
#include <QTextStream>

#include "platform/paths.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "Nubivane " << NUBIVANE_VERSION_TEXT << "\n";
    out << "home directory: " << QString::fromStdString(nv::platform::HomeDirectory()) << "\n";
    return 0;
}
