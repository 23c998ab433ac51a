/*
 * Works on the text of the names alone, without asking whether a file exists. Both series
 * functions cut the extension off the file part, add a zero-padded number and put an extension
 * back.
 */
#include "io/PictureNames.h"

#include <QFileInfo>

namespace {

bool EndsWith(const QString& name, const char* suffix)
{
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// Length of the extension (with its dot) of the name's file part, 0 if none.
// A leading dot starts a hidden file's name, not an extension.
qsizetype ExtensionLength(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // Above 0 rules out both no dot (-1) and a leading dot (0); "anim.bmp" gives 8 - 4 = 4.
    return dot > 0 ? file.size() - dot : 0;
}

} // namespace

QString SaveImageFileName(const QString& chosen)
{
    if (EndsWith(chosen, ".bmp") || EndsWith(chosen, ".png"))
        return chosen;
    return chosen + QStringLiteral(".bmp");
}

QString AnimationFileName(const QString& chosen, int k)
{
    const QString base = chosen.left(chosen.size() - ExtensionLength(chosen));
    const QString number = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
    // The extension is written anew in lower case: "A.PNG" with k = 7 gives "A007.png", and "v1.2"
    // loses its ".2".
    return base + number + (EndsWith(chosen, ".png") ? QStringLiteral(".png") : QStringLiteral(".bmp"));
}

QString SeriesFileName(const QString& output, int index)
{
    const QString file = QFileInfo(output).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const qsizetype extension = dot > 0 ? file.size() - dot : 0;
    // Without an extension right(0) adds nothing: "frame" with index 12 gives "frame0012".
    return output.left(output.size() - extension) + QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0')) +
           output.right(extension);
}

std::optional<int> ParseFrameCount(const QString& text, QString* error)
{
    bool ok = false;
    // Empty text and values beyond int's range fail here too.
    const int count = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        if (error)
            *error = QStringLiteral("'%1' is not a valid integer value").arg(text);
        return std::nullopt;
    }
    return count;
}
