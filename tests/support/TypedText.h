#pragma once
// Text typed into a widget the two ways an operator's keyboard hands it over:
// key by key, each key carrying its character (any character, where
// QTest::keyClicks takes ASCII only), and at once from an input method, as one
// in full-width mode commits what is typed. The window tests of typed numbers
// use them.

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

namespace ost::test {

// One key press and release per character, the key code unknown and the
// character its text.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The text committed by an input method to the widget, which takes the focus first.
inline void commitText(QWidget* widget, const QString& text)
{
    widget->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

} // namespace ost::test
