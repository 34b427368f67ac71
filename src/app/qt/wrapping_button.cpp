#include "app/qt/wrapping_button.h"

#include <QVBoxLayout>

namespace morvale {
namespace {

/// Room between the button's edge and its caption, for the bevel and focus frame.
constexpr int kCaptionMargin = 3;

} // namespace

WrappingButton::WrappingButton(const QString& caption, QWidget* parent)
    : QPushButton(parent), m_caption(new QLabel(caption, this))
{
    // QPushButton cannot wrap its own text, so a label inside it shows the caption.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kCaptionMargin, kCaptionMargin, kCaptionMargin, kCaptionMargin);
    layout->addWidget(m_caption);
    setAccessibleName(caption);
    setAutoDefault(false);
    setDefault(false);
}

QString WrappingButton::caption() const
{
    return m_caption->text();
}

} // namespace morvale
