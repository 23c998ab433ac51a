/*
 * Carries the main window's geometry and the view-size choice between the form and the user's
 * settings, under one key each.
 */
#include "app/Preferences.h"

#include "app/Form1.h"
#include "app/ViewSizeChoice.h"

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kViewSizeKey = QStringLiteral("view/size");

} // namespace

Preferences::Preferences() : settings_(QStringLiteral("IFS"), QStringLiteral("IFS")) {}

void Preferences::Restore(TForm1& form)
{
    const QByteArray geometry = settings_.value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty())
        form.restoreGeometry(geometry);
    // A missing or non-numeric entry also converts to 0, so ok decides whether Select is called,
    // not the value.
    bool ok = false;
    const int size = settings_.value(kViewSizeKey).toInt(&ok);
    if (ok)
        form.ui.viewSize->Select(size); // an unknown value is ignored
}

void Preferences::Save(const TForm1& form)
{
    settings_.setValue(kGeometryKey, form.saveGeometry());
    settings_.setValue(kViewSizeKey, form.ui.viewSize->Current());
}
