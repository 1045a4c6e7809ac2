// The program's windows as screen readers meet them: frames, and dialogs for tool windows.
#include "FormAccessible.h"

#include "TForm.h"

namespace {

QAccessible::Role roleOf(QWidget *form)
{
    const Qt::WindowType type = form->windowType();
    return type == Qt::Tool || type == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
}

QAccessibleInterface *describeForm(const QString &, QObject *object)
{
    auto *form = qobject_cast<TForm *>(object);
    // A null answer leaves the object to the toolkit's other factories; a TForm that is not a
    // window of its own goes that way too.
    return form && form->isWindow() ? new FormAccessible(form) : nullptr;
}

} // namespace

FormAccessible::FormAccessible(QWidget *form)
    : QAccessibleWidget(form, roleOf(form))
{
}

QAccessible::Role FormAccessible::role() const
{
    return roleOf(widget());
}

QAccessible::State FormAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The cast relies on the widget being a TForm, which describeForm has checked; the constructor
    // takes any QWidget, so another caller must keep to that.
    state.modal = static_cast<TForm *>(widget())->IsModal();
    return state;
}

void FormAccessible::install()
{
    QAccessible::installFactory(describeForm);
}
