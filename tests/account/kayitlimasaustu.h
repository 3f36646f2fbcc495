// A desktop seam for tests: records what would have been opened and answers as told.
#pragma once

#include "masaustu.h"

class KayitliMasaustu : public kestro::DesktopSeam
{
public:
    QStringList files, urls, programs;
    bool answer = true;

    KayitliMasaustu() { kestro::setDesktopSeam(this); }
    ~KayitliMasaustu() override { kestro::setDesktopSeam(nullptr); }

    bool openFile(const QString &path) override
    {
        files << path;
        return answer;
    }
    bool openUrl(const QString &url) override
    {
        urls << url;
        return answer;
    }
    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        programs << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        return answer;
    }
};
