// The list boxes' lines: appended one at a time, shown in order, refused past
// the capacity with the list's own error.
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <string>

#include "base/errors.h"
#include "line_list_model.h"

using horavant::TLineListModel;

class LineListModelTest : public QObject {
    Q_OBJECT

private slots:
    void keepsLinesInOrderAcrossChunks() {
        TLineListModel model;
        // Lines that fill chunks unevenly, one longer than a chunk, and empty ones.
        std::vector<std::string> lines;
        for (int i = 0; i < 3000; ++i) lines.push_back(std::string(static_cast<std::size_t>(i % 700), 'a' + i % 26));
        lines.push_back(std::string(3u << 20, 'z'));
        lines.push_back("");
        lines.push_back("last");
        for (const auto& line : lines) model.Append(line);
        model.Flush();
        QCOMPARE(model.rowCount(), static_cast<int>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) QVERIFY(model.Line(i) == lines[i]);
        QCOMPARE(model.data(model.index(3002)).toString(), QStringLiteral("last"));
    }

    void announcesLinesOnFlushAndEmptiesOnClear() {
        TLineListModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.Append("Starting Date:  3/24/2000");
        model.Append("1      3/25/2000");
        QCOMPARE(model.rowCount(), 0);  // not yet told to the view
        model.Flush();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 1);
        model.Flush();
        QCOMPARE(inserted.count(), 1);
        model.Clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.LineCount(), std::size_t{0});
        model.Append("again");
        model.Flush();
        QCOMPARE(model.data(model.index(0)).toString(), QStringLiteral("again"));
    }

    void refusesTheLinePastTheCapacity_data() {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<int>("accepted");
        // Lines of 10 bytes each.
        QTest::newRow("by lines") << 5 << 1000 << 5;
        QTest::newRow("by text bytes") << 100 << 35 << 3;
    }
    void refusesTheLinePastTheCapacity() {
        QFETCH(int, maxLines);
        QFETCH(int, maxBytes);
        QFETCH(int, accepted);
        TLineListModel model(nullptr, static_cast<std::size_t>(maxLines), static_cast<std::size_t>(maxBytes));
        int appended = 0;
        QString message;
        try {
            for (int i = 0; i < 200; ++i) {
                model.Append("0123456789");
                ++appended;
            }
        } catch (const horavant::EOutOfResources& error) {
            message = QString::fromStdString(error.Message());
        }
        QCOMPARE(appended, accepted);
        QCOMPARE(message, QStringLiteral("Unable to insert a line"));
        model.Flush();
        QCOMPARE(model.rowCount(), accepted);
        // Emptied, the list takes lines again.
        model.Clear();
        model.Append("0123456789");
        QCOMPARE(model.LineCount(), std::size_t{1});
    }

    void takesTheDefaultCapacityOfAMillionLinesAndMore() {
        QVERIFY(TLineListModel::kDefaultMaxLines >= 1'000'001);
        // The text store for a million typical lines stays far below the limit.
        QVERIFY(TLineListModel::kDefaultMaxTextBytes >= 1'000'001u * 40u);
    }

    void aViewShowsTheLinesAndSelectingChangesNothing() {
        TLineListModel model;
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.resize(200, 100);
        view.show();
        for (int i = 0; i < 100000; ++i) model.Append(std::to_string(i));
        model.Flush();
        QCOMPARE(view.model()->rowCount(), 100000);
        view.setCurrentIndex(model.index(5));
        QCOMPARE(model.LineCount(), std::size_t{100000});
        QVERIFY(model.Line(5) == "5");
        QCOMPARE(view.visualRect(model.index(1)).height(), 13);
    }
};

QTEST_MAIN(LineListModelTest)
#include "line_list_model_test.moc"
