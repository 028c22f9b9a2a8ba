// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The question bank: its content rules, and the loaders that put a variant into the store.

#include "support/AnsiText.h"
#include "testdata/Bank.h"
#include "vcl/Codec.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <map>
#include <set>

using namespace testdata;
using vcl::AnsiString;
using vcl::operator""_ansi;

namespace {

// Checks the question bank twice: as constant rows, against a table of content rules and key
// counts, and as lists in the store, after a loader has copied a variant there. The rules read the
// rows through Variant() and report each breach by its place, so a failure names the text to look
// at. The loader tests create the lists, load and compare by index, and cleanup releases the lists
// after each run. The keys written out here are a second record, independent of the bank, that
// both halves compare with.
constexpr const char* kKeyTable[VariantCount] = {
    "413121342131432342323424",
    "214231343131214323434232",
    "342113431432131241432123",
};

// One text of the bank with its place. Variant and question count from 1, as in the reports, while
// the arrays they come from count from 0.
struct Text {
    int variant, question, field;  // field 0 is the question, 1 to 4 the options
    QString text;
    // Question 7 of variant 2 reads "2.7", and its third option "2.7 option 3".
    QString Where() const {
        return QStringLiteral("%1.%2%3").arg(variant).arg(question).arg(field ? QStringLiteral(" option %1").arg(field)
                                                                              : QString());
    }
};

// Flattens the bank in order of variant, question and field, the question before its four options:
// 3 * 24 * 5 = 360 texts. Rules that collect places rely on this order.
std::vector<Text> AllTexts() {
    std::vector<Text> texts;
    for (int v = 1; v <= VariantCount; ++v)
        for (int n = 1; n <= QuestionCount; ++n) {
            const TBankRow& row = Variant(v)[n - 1];
            texts.push_back({v, n, 0, vcl::ToQString(row.Question)});
            for (int k = 1; k <= 4; ++k) texts.push_back({v, n, k, vcl::ToQString(row.Options[k - 1])});
        }
    return texts;
}

// Each rule returns the places that break it; an empty list is a pass.
using Rule = std::function<QStringList()>;

// Lists every text for which the predicate is true, so a predicate describes the breach and not
// the rule.
QStringList Where(const std::vector<Text>& texts, const std::function<bool(const Text&)>& broken) {
    QStringList places;
    for (const Text& t : texts)
        if (broken(t)) places << t.Where() + ": " + t.text;
    return places;
}

// Compares the shortest and longest question and option of a variant with exact values, not with
// limits: a text that becomes the new longest fails the rule, and so does shortening the only
// longest one. On failure the one entry gives the lengths found, ready to compare with those in
// the rule.
QStringList LengthsOf(int variant, int qMin, int qMax, int oMin, int oMax) {
    // Index 0 is for questions, 1 for options. The minimum starts far above any text's length and
    // the maximum at 0, so the first text sets both.
    int lo[2] = {1 << 30, 1 << 30}, hi[2] = {0, 0};
    for (const Text& t : AllTexts()) {
        if (t.variant != variant) continue;
        const int kind = t.field ? 1 : 0;
        lo[kind] = std::min(lo[kind], int(t.text.size()));
        hi[kind] = std::max(hi[kind], int(t.text.size()));
    }
    if (lo[0] == qMin && hi[0] == qMax && lo[1] == oMin && hi[1] == oMax) return {};
    return {QStringLiteral("questions %1..%2, options %3..%4").arg(lo[0]).arg(hi[0]).arg(lo[1]).arg(hi[1])};
}

// Gives an empty list or a single message, so that a rule can join several counts with + and
// report them together.
QStringList CountIs(const QString& what, qsizetype seen, qsizetype wanted) {
    if (seen == wanted) return {};
    return {QStringLiteral("%1: %2, not %3").arg(what).arg(seen).arg(wanted)};
}

// Builds the rules anew at each call. The map's keys double as the names of the test rows, so they
// must be unique: a second rule under the same name would replace the first.
std::map<QString, Rule> Rules() {
    // Static, so that the lambdas can use it without a capture and after this function has
    // returned.
    static const QSet<QString> latinWords = {"BIOS", "Windows", "txt", "Word", "Excel", "Paint"};
    std::map<QString, Rule> rules;
    rules["every question ends with a colon"] = [] {
        return Where(AllTexts(), [](const Text& t) { return t.field == 0 && !t.text.endsWith(u':'); });
    };
    rules["no line break, tab or quotation mark"] = [] {
        static const QRegularExpression bad(QStringLiteral("[\\r\\n\\t\"'«»„“”]"));
        return Where(AllTexts(), [](const Text& t) { return t.text.contains(bad); });
    };
    rules["only Cyrillic, digits, space and ( ) , - . : ;"] = [] {
        // Latin letters pass here and are left to the rule on known words. Ё and ё are listed
        // apart because they lie outside the ranges А-Я and а-я.
        static const QRegularExpression bad(QStringLiteral("[^А-Яа-яЁё0-9A-Za-z ( ),\\-.:;]"));
        return Where(AllTexts(), [](const Text& t) { return t.text.contains(bad); });
    };
    rules["Latin letters only in whole known words"] = [] {
        // A word is a run of letters of both alphabets together. A Latin "c" typed inside a
        // Cyrillic word therefore gives a mixed run, which is not among the known words and fails,
        // though it looks right on screen.
        static const QRegularExpression word(QStringLiteral("[А-Яа-яЁёA-Za-z]+"));
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        return Where(AllTexts(), [](const Text& t) {
            for (const auto& m : word.globalMatch(t.text))
                if (m.captured().contains(latin) && !latinWords.contains(m.captured())) return true;
            return false;
        });
    };
    rules["every text representable in Windows-1251"] = [] {
        return Where(AllTexts(), [](const Text& t) { return !vcl::RepresentableInAnsi(t.text); });
    };
    rules["no space at either end, no double space"] = [] {
        return Where(AllTexts(), [](const Text& t) { return t.text != t.text.trimmed() || t.text.contains("  "); });
    };
    rules["variant 1 lengths"] = [] { return LengthsOf(1, 11, 167, 3, 132); };
    rules["variant 2 lengths"] = [] { return LengthsOf(2, 11, 104, 4, 88); };
    rules["variant 3 lengths"] = [] { return LengthsOf(3, 11, 153, 4, 109); };
    rules["seven questions and two options over 100 characters"] = [] {
        qsizetype questions = 0, options = 0;
        for (const Text& t : AllTexts())
            if (t.text.size() > 100) ++(t.field ? options : questions);
        return CountIs("long questions", questions, 7) + CountIs("long options", options, 2);
    };
    rules["69 distinct questions, the repeats in other variants with other content"] = [] {
        // Maps each question text to the places where it stands. Of 72 questions three appear
        // twice, which leaves 72 - 3 = 69 distinct texts.
        std::map<QString, std::vector<std::pair<int, int>>> where;
        for (const Text& t : AllTexts())
            if (t.field == 0) where[t.text].push_back({t.variant, t.question});
        QStringList broken = CountIs("distinct questions", qsizetype(where.size()), 69);
        int repeated = 0;
        for (const auto& [text, places] : where) {
            if (places.size() == 1) continue;
            ++repeated;
            // A repeat is allowed once, and only in another variant, so that no test asks the same
            // question twice.
            if (places.size() != 2 || places[0].first == places[1].first) broken << "repeated badly: " + text;
        }
        const auto computer = where.find(QStringLiteral("Компьютер - это:"));
        // The places were gathered in order of variant, so the comparison can rely on {1, 1}
        // coming before {3, 1}.
        if (computer == where.end() || computer->second != std::vector<std::pair<int, int>>{{1, 1}, {3, 1}})
            broken << "Компьютер - это: is not question 1 of variants 1 and 3";
        return broken + CountIs("repeated questions", repeated, 3);
    };
    rules["no whole row twice, four different options per question"] = [] {
        QStringList broken;
        std::set<QStringList> rows;
        for (int v = 1; v <= VariantCount; ++v)
            for (int n = 1; n <= QuestionCount; ++n) {
                const TBankRow& r = Variant(v)[n - 1];
                // The row holds the question, the key and then the options in their order. Two
                // rows with the same question pass as long as the key, an option or the order of
                // the options differs.
                QStringList row{vcl::ToQString(r.Question), vcl::ToQString(r.Key)};
                QSet<QString> options;
                for (const auto& o : r.Options) {
                    row << vcl::ToQString(o);
                    options.insert(vcl::ToQString(o));
                }
                if (!rows.insert(row).second) broken << QStringLiteral("row %1.%2 repeats").arg(v).arg(n);
                // The set drops duplicates, so fewer than four entries means that two options read
                // the same.
                if (options.size() != 4) broken << QStringLiteral("%1.%2 repeats an option").arg(v).arg(n);
            }
        return broken;
    };
    rules["221 distinct option texts"] = [] {
        QSet<QString> options;
        for (const Text& t : AllTexts())
            if (t.field) options.insert(t.text);
        // The bank has 3 * 24 * 4 = 288 options, so 67 of them repeat a text already seen
        // elsewhere.
        return CountIs("distinct options", options.size(), 221);
    };
    rules["keys follow the key table"] = [] {
        QStringList broken;
        for (int v = 1; v <= VariantCount; ++v)
            for (int n = 1; n <= QuestionCount; ++n) {
                const AnsiString key = Variant(v)[n - 1].Key;
                // The view takes one character of the table and not the rest of the string: v = 1,
                // n = 1 gives "4", the key of question 1.1.
                if (!(key == AnsiString::FromBytes(std::string_view(&kKeyTable[v - 1][n - 1], 1))))
                    broken << QStringLiteral("%1.%2 key %3").arg(v).arg(n).arg(vcl::ToQString(key));
            }
        return broken;
    };
    rules["the subjects are all covered"] = [] {
        // Each subject has a pattern of alternatives, and one matching question in any variant is
        // enough. A question may count for several subjects. Options are not searched, so a
        // subject named only in an option is reported as missing.
        const std::map<QString, QString> subjects = {
            {"history of computing", "поколени|Лебедев|МЭСМ"},
            {"what a computer is", "^Компьютер - это"},
            {"architecture", "фон Нейман|магистрал|Архитектура"},
            {"processor", "[Пп]роцессор|АЛУ"},
            {"main, read-only and cache memory", "Оперативная память|ПЗУ|Кэш"},
            {"storage media and their care", "диск|дискет|накопител"},
            {"input and output devices", "ввода информации|вывода информации"},
            {"data and units of information", "[Бб]айт|[Бб]ит"},
            {"files and the file system", "[Фф]айл|[Пп]апк|[Кк]аталог"},
            {"operating system and BIOS", "операционн|BIOS"},
            {"system, service and application software", "прикладн|служебн|системн"},
            {"viruses and anti-virus programs", "[Вв]ирус"},
        };
        QStringList missing;
        for (const auto& [subject, pattern] : subjects) {
            const QRegularExpression re(pattern);
            bool found = false;
            for (const Text& t : AllTexts()) found = found || (t.field == 0 && t.text.contains(re));
            if (!found) missing << subject;
        }
        return missing;
    };
    return rules;
}

}  // namespace

class TestBank : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row, also after a failed one, so
    // each starts without lists.
    void cleanup() { ReleaseTestLists(); }
    void contentRule_data();
    void contentRule();
    void keyFrequencies_data();
    void keyFrequencies();
    void loaderAppendsItsVariantInStep_data();
    void loaderAppendsItsVariantInStep();
    void fixedRowsReadBack();
    void textsReachTheStoreUnchanged();
};

// Puts only the rule's name in the row; contentRule looks the rule up again by it. Each rule thus
// passes or fails under its own name.
void TestBank::contentRule_data() {
    QTest::addColumn<QString>("rule");
    for (const auto& [name, rule] : Rules()) QTest::addRow("%s", qPrintable(name)) << name;
}

void TestBank::contentRule() {
    QFETCH(QString, rule);
    // The temporary map lives until the end of the full expression, so the rule is still there
    // while it runs. The name comes from the same map, so at() finds it.
    const QStringList broken = Rules().at(rule)();
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join("\n")));
}

// The counts are those of keys 1 to 4 in order, and each row adds up to the 24 questions: 5 + 6 +
// 7 + 6 for variant 1.
void TestBank::keyFrequencies_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<QList<int>>("counts");
    QTest::addRow("variant 1") << 1 << QList<int>{5, 6, 7, 6};
    QTest::addRow("variant 2") << 2 << QList<int>{5, 6, 8, 5};
    QTest::addRow("variant 3") << 3 << QList<int>{7, 5, 7, 5};
}

void TestBank::keyFrequencies() {
    QFETCH(int, variant);
    QFETCH(QList<int>, counts);
    QList<int> seen{0, 0, 0, 0};
    for (const TBankRow& row : Variant(variant)) {
        const QString key = vcl::ToQString(row.Key);
        // Must come before the count: a key outside 1 to 4 would index past the list, and the
        // macro returns from the test when it fails.
        QVERIFY2(QStringList({"1", "2", "3", "4"}).contains(key), qPrintable(key));
        ++seen[key.toInt() - 1];
    }
    QCOMPARE(seen, counts);
}

void TestBank::loaderAppendsItsVariantInStep_data() {
    QTest::addColumn<int>("variant");
    for (int v = 1; v <= VariantCount; ++v) QTest::addRow("variant %d", v) << v;
}

void TestBank::loaderAppendsItsVariantInStep() {
    QFETCH(int, variant);
    void (*const loaders[])() = {LoadVariant1, LoadVariant2, LoadVariant3};
    CreateTestLists();
    // The reset fills the answer sheet, which the loader does not; without it the count of all
    // slots below would fail.
    ResetAnswerSheet();
    loaders[variant - 1]();
    // Equal counts let one index stand for the same question in every list.
    for (int slot = 1; slot <= LastSlot; ++slot) QCOMPARE(TestLists[slot]->Count(), QuestionCount);
    for (int i = 0; i < QuestionCount; ++i) {
        const TBankRow& row = Variant(variant)[i];
        QCOMPARE(QuestionTexts->Strings(i), row.Question);
        QCOMPARE(OptionTexts1->Strings(i), row.Options[0]);
        QCOMPARE(OptionTexts2->Strings(i), row.Options[1]);
        QCOMPARE(OptionTexts3->Strings(i), row.Options[2]);
        QCOMPARE(OptionTexts4->Strings(i), row.Options[3]);
        // Compared with the table and not with row.Key, so a wrong key in the bank fails here even
        // if it was loaded faithfully.
        QCOMPARE(AnswerKeys->Strings(i).Bytes(), std::string(1, kKeyTable[variant - 1][i]));
        // Loading must leave the sheet as the reset made it, with "9" for every question.
        QCOMPARE(GivenAnswers->Strings(i), "9"_ansi);
    }
}

// Compares with texts written out here rather than with Variant(), so it also notices a change in
// the bank itself. The sheet is not reset, since only bank lists are read.
void TestBank::fixedRowsReadBack() {
    CreateTestLists();
    LoadVariant1();
    QCOMPARE(QuestionTexts->Strings(0), "Компьютер - это:"_ansi);
    QCOMPARE(OptionTexts4->Strings(0), "Многофункциональное устройство для работы с информацией"_ansi);
    QCOMPARE(AnswerKeys->Strings(0), "4"_ansi);
    // Index 23 is the last question, and its key the last digit of the first table row.
    QCOMPARE(AnswerKeys->Strings(23), "4"_ansi);
    // Loaders append, so without this index 0 would still hold variant 1's first question.
    EmptyTestLists();
    LoadVariant2();
    QCOMPARE(QuestionTexts->Strings(0), "Архитектура ЭВМ - это:"_ansi);
    QCOMPARE(OptionTexts1->Strings(0), "Комплекс программно управляемых электронных устройств"_ansi);
    QVERIFY(OptionTexts2->Strings(0) ==
            "Описание устройств и принципов работы компьютера, достаточных для пользователя"_ansi);
    QCOMPARE(OptionTexts3->Strings(0), "Подробное описание работы всех электронных устройств"_ansi);
    QCOMPARE(OptionTexts4->Strings(0), "Описание работы электрических схем компьютера"_ansi);
    EmptyTestLists();
    LoadVariant3();
    // The same question as variant 1's first, another key: option 4 is right there and wrong here.
    QCOMPARE(QuestionTexts->Strings(0), "Компьютер - это:"_ansi);
    QCOMPARE(OptionTexts3->Strings(0), "Комплекс программно управляемых электронных устройств"_ansi);
    QCOMPARE(OptionTexts4->Strings(0), "Устройство для хранения информации"_ansi);
    QCOMPARE(AnswerKeys->Strings(0), "3"_ansi);
    QCOMPARE(QuestionTexts->Count(), QuestionCount);  // emptied between loads: never 48
}

void TestBank::textsReachTheStoreUnchanged() {
    // The bank has no such text; the append keeps one exactly.
    CreateTestLists();
    // Spaces at both ends, double spaces and commas are what a list would lose if it trimmed its
    // rows or split them at separators.
    const AnsiString spaced = " начало,  два пробела, конец "_ansi;
    QuestionTexts->Add(spaced);
    // Added twice to show that a duplicate gets a row of its own.
    QuestionTexts->Add(spaced);
    QCOMPARE(QuestionTexts->Strings(1).Bytes(), spaced.Bytes());
    // The length is one per character, Cyrillic letters included; in UTF-8 the 21 letters would
    // take two bytes each and give 50.
    QCOMPARE(QuestionTexts->Strings(0).Length(), 29);
}

// Runs under a core application, without a display, since no widget is used.
QTEST_GUILESS_MAIN(TestBank)
#include "tst_bank.moc"
