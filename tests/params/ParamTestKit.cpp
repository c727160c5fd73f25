/*
 * Supports the control tests with a message recorder, a host that answers from maps filled by the
 * test, and synthetic input events. Controls post to the recorder's window; Take runs the event
 * queue through Drain and hands over what arrived since the last call. Key and mouse events are
 * sent straight to a widget, so their handlers have run when the helper returns, but messages they
 * post still wait for the next Take.
 */
#include "ParamTestKit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vxtest {

TPostRecorder::TPostRecorder()
    : FWindow(std::make_unique<vx::TMessageWindow>([this](vx::TMessage& message) {
          TPost post{message.Code, message.WParam, message.LParam, std::nullopt};
          // A string payload is copied into the post, since the message is gone by the time a test
          // looks at it.
          if (const auto* text = message.PayloadAs<std::string>())
              post.Text = *text;
          FPosts.push_back(std::move(post));
      }))
{
}

std::vector<TPost> TPostRecorder::Take()
{
    Drain();
    std::vector<TPost> posts;
    // Swapping with an empty list returns the posts and resets the recorder in one step.
    posts.swap(FPosts);
    return posts;
}

// Filters the result of the plain Take, so posts with other codes are lost as well. To check
// several codes, take everything once and count with CountOf.
std::vector<TPost> TPostRecorder::Take(std::uint32_t code)
{
    std::vector<TPost> matching;
    for (auto& post : Take())
        if (post.Code == code)
            matching.push_back(post);
    return matching;
}

std::string TFakeHost::GetLangText(int id) const
{
    const auto it = LangTexts.find(id);
    return it == LangTexts.end() ? std::string() : it->second;
}

std::string TFakeHost::GetStringTableText(int id) const
{
    const auto it = StringTable.find(id);
    return it == StringTable.end() ? std::string() : it->second;
}

QFont TFakeHost::CaptionFont() const
{
    return QApplication::font();
}

// Gives null for an unknown register, so a test can leave a control out by not entering it.
vx::CParamControl* TFakeHost::FindControlByRegister(int reg) const
{
    const auto it = ControlsByRegister.find(reg);
    return it == ControlsByRegister.end() ? nullptr : it->second;
}

void Drain()
{
    // Handling one message may post another, so the queue is run three times to pick up such
    // followers.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

int CountOf(const std::vector<TPost>& posts, std::uint32_t code)
{
    int n = 0;
    for (const auto& post : posts)
        n += post.Code == code ? 1 : 0;
    return n;
}

} // namespace vxtest

namespace vxtest {

void PressKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

void MousePress(QWidget* widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

void MouseRelease(QWidget* widget, QPoint at)
{
    // The left button is the one that changed, but no button is held any more, which is how Qt
    // describes a release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

void Click(QWidget* widget, QPoint at)
{
    MousePress(widget, at);
    MouseRelease(widget, at);
}

void MouseMove(QWidget* widget, QPoint at)
{
    // With no button held, Qt passes a move only to a widget that has mouse tracking switched on.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

} // namespace vxtest
