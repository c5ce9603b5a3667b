// The main of the ground's tests (the store and the model): a QCoreApplication,
// then GoogleTest; nothing above the layer under test is linked.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
