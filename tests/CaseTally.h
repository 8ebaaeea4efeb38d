// The cases of a table of one test, counted: a case passes when none of the checks run for it
// (over one or several runs of the program) fails. The counts and the failed cases are printed
// when the tally ends, so that a run of the table can be quoted.
#pragma once

#include <QSet>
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
        std::printf("[  TABLE   ] %s: %lld cases, %lld passed, %lld failed\n", m_family.toUtf8().constData(),
                    static_cast<long long>(m_cases.size()), static_cast<long long>(m_cases.size() - m_failed.size()),
                    static_cast<long long>(m_failed.size()));
        for (const QString& name : std::as_const(failed))
            std::printf("[  TABLE   ]   failed: %s\n", name.toUtf8().constData());
        std::fflush(stdout);
    }
    TCaseTally(const TCaseTally&) = delete;
    TCaseTally& operator=(const TCaseTally&) = delete;

    // Runs checks of the case `name`, which fails with any of them.
    void Check(const QString& name, const std::function<void()>& checks)
    {
        SCOPED_TRACE(name.toStdString());
        const int before = Failures();
        checks();
        m_cases.insert(name);
        if (Failures() > before)
            m_failed.insert(name);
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
    QSet<QString> m_cases, m_failed;
};
