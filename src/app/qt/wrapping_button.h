#pragma once
// A push button whose caption wraps onto several lines and is centred both ways.

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace morvale {

class WrappingButton : public QPushButton {
public:
    explicit WrappingButton(const QString& caption, QWidget* parent = nullptr);

    /// The caption as shown.
    QString caption() const;

private:
    QLabel* m_caption;
};

} // namespace morvale
