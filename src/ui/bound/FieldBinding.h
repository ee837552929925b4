#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
}

namespace dabir::ui::bound {

// How a bound box shows its column's value.
enum class DisplayFormat {
    Plain,
    Amount,     // "#,": grouped whole units while the box has no focus, the plain number while typing
    TimeOfDay,  // "hh:mm:ss"
};

// Entry boxes bound to the columns of one table object's current row: every box shows the value of the
// row the table stands on (after navigation, opening, closing and every change of a value), and typing in
// a box writes into the row, putting it into edit first (into insert when the table is empty). A typed text
// the column cannot take (letters in a number column) stays in the box and is written again, with the data
// layer's error, when the box loses the focus or the window commits before saving. A box bound to a text
// column takes no more characters than the column holds (the window may keep a box narrower still); a date
// box keeps the limit its own validator sets.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    FieldBinding(const AppContext& context, Dataset& table, QObject* parent = nullptr);

    void bind(QLineEdit* box, const QString& column, DisplayFormat format = DisplayFormat::Plain);
    void bind(QComboBox* box, const QString& column);  // an editable drop-down
    void bind(QLabel* label, const QString& column, DisplayFormat format = DisplayFormat::Plain);

    // Keeps the boxes as they are while a window takes its table through several steps (a filter dropped
    // and set again, a row saved and found again): the boxes show the row the table ends on once, when the
    // last hold ends, rather than every row it passes on the way.
    class Hold {
    public:
        explicit Hold(FieldBinding& binding);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        FieldBinding& binding_;
        int exceptionsAtStart_;
    };

    // Writes every box whose text the row does not hold yet; throws the data layer's error.
    void commit();
    // Whether a box holds typed text the row does not hold yet.
    bool hasPending() const;
    // Shows the current row again in every box.
    void reload();

    Dataset& table() const { return table_; }
    QString columnOf(const QWidget* box) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Link {
        QPointer<QWidget> box;
        QString column;
        DisplayFormat format = DisplayFormat::Plain;
        bool pending = false;  // typed text not yet in the row
    };

    void add(QWidget* box, const QString& column, DisplayFormat format);
    void typed(int link, const QString& text);
    void write(Link& link, const QString& text);
    void show(Link& link);
    void showColumn(const QString& column);
    void limitWidth(const Link& link) const;
    QString textFor(const Link& link) const;
    static QString boxText(const QWidget* box);
    static void setBoxText(QWidget* box, const QString& text);

    const AppContext& context_;
    Dataset& table_;
    QVector<Link> links_;
    QHash<const QObject*, int> byBox_;
    bool showing_ = false;
    int holds_ = 0;
    bool showDue_ = false;  // the row changed under a hold
};

}  // namespace dabir::ui::bound
