/*
 * Keeps the mark in a dynamic property that both setting and clearing test first, so repeated
 * calls do not set the style sheet again.
 */
#include "app/InputMark.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const kProperty = "invalidInput";
}

void MarkInvalidInput(QWidget* box, const QString& why)
{
    if (!IsMarkedInvalid(box)) {
        box->setProperty(kProperty, true);
        box->setStyleSheet(QStringLiteral("border: 2px solid #d01010;"));
    }
    box->setToolTip(why);
}

void ClearInvalidInput(QWidget* box)
{
    if (!IsMarkedInvalid(box))
        return;
    box->setProperty(kProperty, false);
    box->setStyleSheet(QString());
    box->setToolTip(QString());
}

bool IsMarkedInvalid(const QWidget* box)
{
    // A box that was never marked lacks the property, which reads as false.
    return box->property(kProperty).toBool();
}
