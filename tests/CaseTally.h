// What a check of a case looks at: what the user ends with (the register, the returns and their
// figures), or the questions asked on the way.
enum class TCaseCheck { Outcome, Questions };

// The cases of a table of one test, counted: a case passes when none of the checks run for it
// (over one or several runs of the program) fails; a failed case is wrong where a check of what
// the user ends with failed, else asked wrongly. The counts and the failed cases are printed when
// the tally ends, so that a run of the table can be quoted; with QV_TABLE_CASES set in the
// environment every case is printed, passed or not, to count them by relation.
#pragma once

#include <QSet>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

class TCaseTally {
public:
    explicit TCaseTally(QString family) : m_family(std::move(family)) {}
    ~TCaseTally()
    {
        QStringList failed(m_failed.cbegin(), m_failed.cend());
        failed.sort();
        std::printf("[  TABLE   ] %s: %lld cases, %lld passed, %lld failed (%lld asked wrongly, %lld wrong)\n",
                    m_family.toUtf8().constData(), static_cast<long long>(m_cases.size()),
                    static_cast<long long>(m_cases.size() - m_failed.size()), static_cast<long long>(m_failed.size()),
                    static_cast<long long>(m_failed.size() - m_wrong.size()), static_cast<long long>(m_wrong.size()));
        for (const QString& name : std::as_const(failed))
            std::printf("[  TABLE   ]   failed: %s (%s)\n", name.toUtf8().constData(),
                        m_wrong.contains(name) ? "wrong" : "asked wrongly");
        if (qEnvironmentVariableIsSet("QV_TABLE_CASES")) {
            QStringList passed(m_cases.cbegin(), m_cases.cend());
            passed.removeIf([this](const QString& name) { return m_failed.contains(name); });
            passed.sort();
            for (const QString& name : std::as_const(passed))
                std::printf("[  TABLE   ]   passed: %s\n", name.toUtf8().constData());
        }
        std::fflush(stdout);
    }
    TCaseTally(const TCaseTally&) = delete;
    TCaseTally& operator=(const TCaseTally&) = delete;

    // Runs checks of the case `name`, which fails with any of them.
    void Check(const QString& name, const std::function<void()>& checks, TCaseCheck kind = TCaseCheck::Outcome)
    {
        SCOPED_TRACE(name.toStdString());
        const int before = Failures();
        checks();
        m_cases.insert(name);
        if (Failures() > before) {
            m_failed.insert(name);
            if (kind == TCaseCheck::Outcome)
                m_wrong.insert(name);
        }
    }

private:
    static int Failures()
    {
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        int failures = 0;
        for (int i = 0; i < result->total_part_count(); ++i)
            failures += result->GetTestPartResult(i).failed() ? 1 : 0;
        return failures;
    }

    QString m_family;
    QSet<QString> m_cases, m_failed, m_wrong;
};
