#pragma once
// Shared by the Qt backend's own tests: Qt's values as a failed check shows
// them, and waiting for a condition as the event loop runs.

#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTest>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) { *out << list.join(QStringLiteral(" | ")).toStdString(); }
inline void PrintTo(const QColor& colour, std::ostream* out) { *out << colour.name().toStdString(); }

namespace tarvel::testing {

// Whether the condition holds within the time, events processed meanwhile.
template <class Condition>
bool Eventually(Condition condition, int milliseconds = 5000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

}  // namespace tarvel::testing
