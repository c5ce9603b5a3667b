// The memory a settings file takes, read and written: bounded by the file's
// size, whatever its lines are made of.

#include "store/PeakMemory.h"
#include "store/SettingsStore.h"

#include "PeakReset.h"
#include "Sanitizers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <malloc.h>

using namespace ost;

// A file just under the limit made of 450 000 sections of one key each is
// read, and a value set in it written and read back, each step within 100 MiB
// beyond what the process held before it, and the whole process within 200 MiB
// (the file's text is held once, each section and key as a few numbers into it).
TEST(SettingsMemory, AFileOfManySmallSectionsIsReadAndWrittenInLittleMemory)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    QTemporaryDir dir;
    const QString path = dir.filePath("Tumvec.ini");
    {
        QByteArray text;
        text.reserve(SettingsStore::kMaxFileBytes);
        for (int i = 0; i < 450000; ++i)
            text += "[s" + QByteArray::number(i).rightJustified(6, '0') + "]\nk=" + QByteArray::number(i % 100000) + "\n";
        ASSERT_LT(text.size(), SettingsStore::kMaxFileBytes);
        text += ';' + QByteArray(SettingsStore::kMaxFileBytes - 3 - text.size(), 'x') + '\n';
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), SettingsStore::kMaxFileBytes - 1);
    }
    const auto heldBeyond = [](long beforeKiB) { return (peakResidentKiB() - beforeKiB) / 1024; };
    const auto peakMiB = [] { return peakResidentKiB() / 1024; };
    malloc_trim(0);
    if (!test::resetPeakResident())
        GTEST_SKIP() << "the peak resident set cannot be reset here";
    long before = peakResidentKiB();
    SettingsStore s(dir.path());
    EXPECT_TRUE(s.refusal("Tumvec").isEmpty()) << s.refusal("Tumvec").toStdString();
    EXPECT_EQ(s.value("Tumvec", "S123456", "K"), "23456");
    EXPECT_LT(heldBeyond(before), 100) << "MiB held beyond the process's while reading";
    EXPECT_LT(peakMiB(), 200) << "MiB held by the process";

    malloc_trim(0);
    ASSERT_TRUE(test::resetPeakResident());
    before = peakResidentKiB();
    EXPECT_TRUE(s.setValue("Tumvec", "s000123", "k", "42")) << s.failure().toStdString();
    EXPECT_LT(heldBeyond(before), 100) << "MiB held beyond the process's while writing";
    EXPECT_LT(peakMiB(), 200) << "MiB held by the process";
    EXPECT_EQ(s.value("Tumvec", "s000123", "k"), "42");
    EXPECT_EQ(SettingsStore(dir.path()).value("Tumvec", "s449999", "k"), "49999");
}
