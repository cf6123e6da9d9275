/*
 * Checks the polygon area, the natural sort key and the search for the next probe number. The
 * first two are called directly with literal values, while the numbering tests build annotation
 * records in memory and compare the computed label with the expected one. Table rows describe
 * existing probes as "type:number" strings, which the test splits back into records; a further
 * test nests probes in groups. No files are touched and no state is shared between the tests.
 */
#include "support/test_support.h"

#include "core/records/annotation_models.h"
#include "project/project_utils.h"

#include <algorithm>

using namespace relevio;

namespace {

// Fills the members an annotation needs plus the type and number that the numbering reads. The
// positions are zero because no expectation here depends on them.
RecordPtr probe(const char* type, const char* number) {
    return AnnotationModel::create(Json{{"id", Record::new_id().toStdString()},
                                        {"probe_type", type},
                                        {"number", number},
                                        {"start_pos", {0, 0}},
                                        {"end_pos", {0, 0}}});
}

QStringList naturally_sorted(QStringList texts) {
    // The sort is stable, so texts with equal keys, such as "P007" and "P7", would keep their
    // input order.
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return natural_sort_key(a) < natural_sort_key(b);
    });
    return texts;
}

} // namespace

class TestProjectUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void polygon_area() {
        const QList<QPointF> rectangle = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
        QList<QPointF> reversed = rectangle;
        // Reversing the corners flips the sign of the signed sum. Both directions must still give
        // 4 x 3 = 12, so the result may not depend on the winding.
        std::reverse(reversed.begin(), reversed.end());
        // The qualification is needed: inside the class the bare name means this test slot, which
        // hides the function of the same name.
        QCOMPARE(relevio::polygon_area(rectangle), 12.0);
        QCOMPARE(relevio::polygon_area(reversed), 12.0);
        QCOMPARE(relevio::polygon_area({}), 0.0);
        QCOMPARE(relevio::polygon_area({{3, 3}}), 0.0);
        // Half of the 10 by 5 rectangle: 50 / 2 = 25.
        QCOMPARE(relevio::polygon_area({{0, 0}, {10, 0}, {0, 5}}), 25.0);
        // An L shape: the concave corner is handled by the signed sum.
        QCOMPARE(relevio::polygon_area({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), 3.0);
    }

    void natural_sort_key() {
        // The keys order the numbers 1, 2, 10 and ignore case; a plain text sort would put "P10"
        // before "P1a" and "p2" last.
        QCOMPARE(naturally_sorted({"P10", "p2", "P1a"}), QStringList({"P1a", "p2", "P10"}));
        QVERIFY(relevio::natural_sort_key("P2") < relevio::natural_sort_key("P10"));
        QVERIFY(relevio::natural_sort_key("sv3") == relevio::natural_sort_key("SV3"));
        QVERIFY(relevio::natural_sort_key("P007") == relevio::natural_sort_key("P7"));
        // A key that is a prefix of the other sorts first.
        QVERIFY(relevio::natural_sort_key("a") < relevio::natural_sort_key("a1"));
        QVERIFY(relevio::natural_sort_key("") < relevio::natural_sort_key("0"));
        // Numbers are compared by value however long they are.
        QVERIFY(relevio::natural_sort_key("x99999999999999999999999") <
                relevio::natural_sort_key("x100000000000000000000000"));
        // Texts compare by character codes after lower-casing.
        QVERIFY(relevio::natural_sort_key("B") < relevio::natural_sort_key("c"));
        QVERIFY(relevio::natural_sort_key("Z1") < relevio::natural_sort_key("é1"));
        QVERIFY(relevio::natural_sort_key("É") == relevio::natural_sort_key("é"));
        // The first number decides before the second: the entries starting with 1 come before
        // "10", and among them 9 comes before 10.
        QCOMPARE(naturally_sorted({"1, 10", "1, 9", "1", "10"}), QStringList({"1", "1, 9", "1, 10", "10"}));
        // Only ASCII digits make numbers.
        QVERIFY(relevio::natural_sort_key(QStringLiteral("P\u0663")) > relevio::natural_sort_key("P9"));
    }

    // Supplies the rows for next_probe_number; Qt Test pairs the two slots by the _data suffix.
    void next_probe_number_data() {
        QTest::addColumn<QStringList>("existing"); // "type:number"
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sv after SV7bis") << QStringList{"sv:SV1", "sv:SV2", "sv:SV7bis"} << "sv"
                                         << "SV8";
        // The runs are 3 and 12; the larger one counts, so the next number is 12 + 1 = 13.
        QTest::newRow("largest digit run") << QStringList{"prelevement:3-12"} << "prelevement"
                                           << "13";
        QTest::newRow("first sd") << QStringList{"sv:SV4"} << "sd"
                                  << "SD1";
        QTest::newRow("runs inside text")
            << QStringList{"prelevement:1", "prelevement:2", "prelevement:P5"} << "prelevement"
            << "6";
        QTest::newRow("no digits") << QStringList{"prelevement:A", "prelevement:B"} << "prelevement"
                                   << "1";
        QTest::newRow("other types ignored") << QStringList{"sv:SV: 40", "prelevement:2"} << "prelevement"
                                             << "3";
        // One label may hold several numbers: from "SV: 1, 3" the 3 is taken, giving SV4.
        QTest::newRow("linked label") << QStringList{"sv:SV: 1, 3"} << "sv"
                                      << "SV4";
        // A type outside the known ones still gets a number, without a prefix: 7 leads to "8".
        QTest::newRow("unknown type") << QStringList{"autre:7"} << "autre"
                                      << "8";
        QTest::newRow("leading zeros") << QStringList{"prelevement:007"} << "prelevement"
                                       << "8";
        // Twenty nines exceed the range of a 64-bit integer, so the increment has to work on
        // longer numbers and carry into a new digit.
        QTest::newRow("huge") << QStringList{"prelevement:99999999999999999999"} << "prelevement"
                              << "100000000000000000000";
        QTest::newRow("empty project") << QStringList{} << "prelevement"
                                       << "1";
    }

    void next_probe_number() {
        QFETCH(QStringList, existing);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        RecordList annotations;
        // Records of other kinds carry no probe type, even when they carry numbers in their text.
        annotations.push_back(ZPSOModel::create(Json{{"position", {0, 0}}, {"text", "ZPSO: 99"}}));
        for (const QString& entry : existing) {
            // Splits at the first colon only: "sv:SV: 40" gives the type "sv" and the number "SV:
            // 40". The temporary byte arrays live until the full call ends, so the pointers stay
            // valid inside probe().
            annotations.push_back(probe(entry.section(QLatin1Char(':'), 0, 0).toUtf8().constData(),
                                        entry.section(QLatin1Char(':'), 1).toUtf8().constData()));
        }
        QCOMPARE(compute_next_probe_number(annotations, type), expected);
    }

    void grouped_probes_keep_their_numbers() {
        RecordList annotations{probe("prelevement", "4")};
        RecordPtr inner = GroupModel::create(Json{{"child_models", Json::array()}});
        // The 12 sits two groups deep and must beat the top-level 4, giving 13. The sv probe sits
        // one level deep, and its 30 leads to SV31.
        inner->children().push_back(probe("prelevement", "12"));
        RecordPtr outer = GroupModel::create(Json{{"child_models", Json::array()}});
        outer->children().push_back(inner);
        outer->children().push_back(probe("sv", "SV30"));
        annotations.push_back(outer);
        QCOMPARE(compute_next_probe_number(annotations, QStringLiteral("prelevement")), QStringLiteral("13"));
        QCOMPARE(compute_next_probe_number(annotations, QStringLiteral("sv")), QStringLiteral("SV31"));
    }
};

// The class with Q_OBJECT lives in a source file, so its generated moc code has to be included
// after the class definition.
RELEVIO_TEST_MAIN(TestProjectUtils)
#include "test_project_utils.moc"
