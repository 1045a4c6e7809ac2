// The window layer's own parts, without a toolkit: numbers as text, and a
// window's members and handlers found by the names its layout gives them.
#include "FormBinding.h"
#include "String.h"

#include <QTest>

#include <climits>
#include <stdexcept>

// Lets a String be a column of a test data table, whose cells are kept as QVariant. It has to
// stand at global scope and ahead of the first addColumn<String>.
Q_DECLARE_METATYPE(String)

namespace {

// Two controls of a window, as a layout table holds them.
const TControlLayout controls[] = {
    {TControlKind::Button, "ButtonGo", nullptr, 8, 8, 75, 25, u"Пуск", 0, false, false, false, "ButtonGoClick",
     nullptr, nullptr},
    {TControlKind::Edit, "EditText", nullptr, 8, 40, 120, 21, u"", 1, false, false, false, nullptr, "EditTextChange",
     nullptr},
};
// The closing 2 is the number of entries in controls and has to change together with that array.
const TFormLayout layout = {"FormTest", u"Проба", 0, 0, 200, 100, 0, 0, TBorderStyle::bsSingle, nullptr, controls, 2};

// Plain TObject descendants play the controls, because these tests only compare addresses and
// never draw or show anything.
struct Button : TObject {};
struct Edit : TObject {};

} // namespace

class TestFormBinding : public QObject
{
    Q_OBJECT

private slots:
    void intToStr_data();
    void intToStr();
    void membersAndHandlersByName();
    void wrongBindingsAreErrors_data();
    void wrongBindingsAreErrors();
    void memberWithNoControlIsAnError();
};

void TestFormBinding::intToStr_data()
{
    // The type of each cell must match its column exactly, hence the LL suffixes below: a plain 0
    // would be an int, and the table would refuse it.
    QTest::addColumn<long long>("value");
    QTest::addColumn<String>("text");
    QTest::newRow("zero") << 0LL << String(u"0");
    QTest::newRow("one digit") << 7LL << String(u"7");
    QTest::newRow("round number") << 1000LL << String(u"1000");
    QTest::newRow("the field's maximum") << 32767LL << String(u"32767");
    QTest::newRow("negative") << -42LL << String(u"-42");
    QTest::newRow("largest") << LLONG_MAX << String(u"9223372036854775807");
    // The magnitude 9223372036854775808 is one more than LLONG_MAX, so a conversion that simply
    // negated the value first would overflow here.
    QTest::newRow("most negative") << LLONG_MIN << String(u"-9223372036854775808");
}

void TestFormBinding::intToStr()
{
    QFETCH(long long, value);
    QFETCH(String, text);
    QCOMPARE(IntToStr(value), text);
}

void TestFormBinding::membersAndHandlersByName()
{
    FormBinding binding(layout);
    Button *go = nullptr;
    Edit *text = nullptr;
    // Members and handlers are registered in the reverse of the layout's order, so a binding that
    // paired them by position would fail the comparisons below.
    binding.member("EditText", TControlKind::Edit, text);
    binding.member("ButtonGo", TControlKind::Button, go);
    TObject *clickedBy = nullptr;
    TObject *changedBy = nullptr;
    binding.handler("EditTextChange", [&](TObject *sender) { changedBy = sender; });
    binding.handler("ButtonGoClick", [&](TObject *sender) { clickedBy = sender; });

    Button builtGo;
    Edit builtText;
    binding.fill(controls[0], &builtGo);
    binding.fill(controls[1], &builtText);
    // Has to follow both fill calls: a member still without its control makes it throw, as
    // memberWithNoControlIsAnError shows.
    binding.checkAllFilled();
    QCOMPARE(go, &builtGo);
    QCOMPARE(text, &builtText);

    // The handler found by name is called directly with the control as sender. Checking that
    // changedBy is still null then proves that the two handlers were not mixed up.
    binding.handlerNamed(controls[0].onClick)(&builtGo);
    QCOMPARE(clickedBy, &builtGo);
    QCOMPARE(changedBy, nullptr);
    binding.handlerNamed(controls[1].onChange)(&builtText);
    QCOMPARE(changedBy, &builtText);
    QVERIFY(!binding.handlerNamed(nullptr)); // an event the layout gives no handler
}

// Each row spoils one thing and keeps the rest right, so the expected message can come from that
// fault alone. In the first two rows fill throws; in the third it succeeds and handlerNamed
// throws.
void TestFormBinding::wrongBindingsAreErrors_data()
{
    QTest::addColumn<QString>("memberName");
    QTest::addColumn<int>("memberKind");
    QTest::addColumn<QString>("handlerName");
    QTest::addColumn<QString>("error");
    const int button = int(TControlKind::Button);
    QTest::newRow("a control with no member")
        << "ButtonGone" << button << "ButtonGoClick" << "FormTest has no member for its control ButtonGo";
    QTest::newRow("a member of another kind")
        << "ButtonGo" << int(TControlKind::Label) << "ButtonGoClick"
        << "FormTest has a member of another kind for its control ButtonGo";
    QTest::newRow("an event's handler missing")
        << "ButtonGo" << button << "ButtonGoClicked" << "FormTest has no handler ButtonGoClick";
}

void TestFormBinding::wrongBindingsAreErrors()
{
    QFETCH(QString, memberName);
    QFETCH(int, memberKind);
    QFETCH(QString, handlerName);
    QFETCH(QString, error);
    // These named arrays own the characters that constData points to. Being declared before
    // binding, they are also destroyed after it.
    const QByteArray member = memberName.toLatin1(), handler = handlerName.toLatin1();
    FormBinding binding(layout);
    Button *go = nullptr;
    binding.member(member.constData(), TControlKind(memberKind), go);
    binding.handler(handler.constData(), [](TObject *) {});
    Button built;
    try {
        binding.fill(controls[0], &built);
        binding.handlerNamed(controls[0].onClick);
        // Reached only when neither call above has thrown.
        QFAIL("no error");
    } catch (const std::logic_error &failure) {
        QCOMPARE(QString::fromUtf8(failure.what()), error);
    }
}

// The layout has two controls and three members are registered. Both controls are filled first, so
// EditExtra is the one member left over, and its pointer must stay null.
void TestFormBinding::memberWithNoControlIsAnError()
{
    FormBinding binding(layout);
    Button *go = nullptr;
    Edit *text = nullptr;
    Edit *extra = nullptr;
    binding.member("ButtonGo", TControlKind::Button, go);
    binding.member("EditText", TControlKind::Edit, text);
    binding.member("EditExtra", TControlKind::Edit, extra);
    Button builtGo;
    Edit builtText;
    binding.fill(controls[0], &builtGo);
    binding.fill(controls[1], &builtText);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, binding.checkAllFilled());
    QCOMPARE(extra, nullptr);
}

// No application object is created, which is enough for code that uses neither widgets nor an
// event loop.
QTEST_APPLESS_MAIN(TestFormBinding)
#include "tst_formbinding.moc"
