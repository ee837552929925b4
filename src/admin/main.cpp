#include "AdminTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dabirkhane-admin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return dabir::admin::run(QCoreApplication::arguments().mid(1), QStringLiteral("."), out, err);
}
