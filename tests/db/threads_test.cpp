// One connection shared by several threads: statements are serialised, and
// each thread gets exactly its own results.
#include "layer_fixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace korva::db::test {
namespace {

// Puts one open connection under load from several threads, each using its own Query objects, and
// checks that no result reaches the wrong thread. The first test mixes selects and inserts, counts
// mismatches in atomics, and compares the table's totals once the threads have ended. The second
// holds the connection's lock around two statements while another thread keeps overwriting the
// same session setting.
class SharedConnection : public LayerTest {};

TEST_F(SharedConnection, FourThreadsGetTheirOwnResults) {
    {
        Query q(conn);
        q.addSql(QStringLiteral("create temporary table registro (thread int, n int, texto text)"));
        q.execSql();
    }
    constexpr int kThreads = 4;
    constexpr int kRounds = 150;
    std::atomic<int> wrong{0};
    std::atomic<int> errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes t while earlier threads
        // are still running.
        threads.emplace_back([&, t] {
            // An exception that leaves a thread function ends the whole process, so database
            // errors are caught here and counted.
            try {
                Query sel(conn);
                sel.addSql(QStringLiteral("select :t as t, x as n, :texto || x as texto"));
                sel.addSql(QStringLiteral("from generate_series(1, :n) x order by x"));
                Query ins(conn);
                ins.addSql(QStringLiteral("insert into registro values (:t, :n, :texto)"));
                for (int i = 1; i <= kRounds; ++i) {
                    const QString texto = QStringLiteral("t%1-").arg(t);
                    // Row counts cycle from 1 to 7 (i = 1 gives 2, i = 7 gives 1), so consecutive
                    // results differ in size and a swapped result is easier to notice.
                    const int rows = 1 + (i % 7);
                    sel.setInteger(QStringLiteral("t"), t);
                    sel.setText(QStringLiteral("texto"), texto);
                    sel.setInteger(QStringLiteral("n"), rows);
                    sel.open();
                    if (sel.recordCount() != rows)
                        ++wrong;
                    for (int r = 1; !sel.eof(); sel.next(), ++r) {
                        // All three columns identify the thread or the row: in thread 2, row 3
                        // must read 2, 3 and t2-3.
                        if (sel.field(QStringLiteral("t")).asInteger() != t ||
                            sel.field(QStringLiteral("n")).asInteger() != r ||
                            sel.field(QStringLiteral("texto")).asString() !=
                                texto + QString::number(r))
                            ++wrong;
                    }
                    ins.setInteger(QStringLiteral("t"), t);
                    ins.setInteger(QStringLiteral("n"), i);
                    ins.setText(QStringLiteral("texto"), texto);
                    if (ins.execSql() != 1)
                        ++wrong;
                }
            } catch (const DatabaseError&) {
                ++errors;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(wrong.load(), 0);

    // Runs after the joins, when the inserts are complete. The sum of 1 to 150 is 11325, so a lost
    // or doubled round changes the count or the sum.
    Query check(conn);
    check.addSql(QStringLiteral("select thread, count(*) as c, sum(n) as s from registro"));
    check.addSql(QStringLiteral("group by thread order by thread"));
    check.open();
    ASSERT_EQ(check.recordCount(), kThreads);
    for (; !check.eof(); check.next()) {
        EXPECT_EQ(check.field(QStringLiteral("c")).asInteger(), kRounds);
        EXPECT_EQ(check.field(QStringLiteral("s")).asInteger(), kRounds * (kRounds + 1) / 2);
    }
}

// Holding the connection's lock keeps a group of statements together.
TEST_F(SharedConnection, LockKeepsStatementsTogether) {
    std::atomic<bool> stop{false};
    std::thread other([&] {
        Query q(conn);
        // The false argument makes the setting last for the session; with true it would end with
        // the statement's own transaction.
        q.addSql(QStringLiteral("select set_config('korva.v', 'outro', false)"));
        while (!stop)
            q.execSql();
    });
    for (int i = 0; i < 50; ++i) {
        // Without the guard, the other thread could store its value between the set and the read
        // below. That thread takes no lock explicitly, so execSql must take it, and the lock has
        // to let its holder enter again for the calls made here.
        std::lock_guard guard(conn.lock());
        Query set(conn);
        set.addSql(QStringLiteral("select set_config('korva.v', :v, false)"));
        set.setText(QStringLiteral("v"), QString::number(i));
        set.execSql();
        EXPECT_EQ(scalar(QStringLiteral("select current_setting('korva.v')")).asString(),
                  QString::number(i));
    }
    // The flag must be set before the join, as the other thread loops until it sees it.
    stop = true;
    other.join();
}

} // namespace
} // namespace korva::db::test
