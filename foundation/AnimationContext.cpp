/*
 * Keeps a stack of animation contexts and plays each grouping's property animations when that
 * grouping closes. Animations queue in the current context, and closing it pops it and starts its
 * queue. The bottom context is never popped, so there is a current one at any time. The stack is a
 * plain static without a lock.
 */
#include "foundation/AnimationContext.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// The open groupings, innermost last; the first entry stands for "no grouping".
std::vector<std::unique_ptr<AnimationContext>>& groupings()
{
    static std::vector<std::unique_ptr<AnimationContext>> stack = [] {
        std::vector<std::unique_ptr<AnimationContext>> s;
        s.push_back(std::make_unique<AnimationContext>());
        return s;
    }();
    return stack;
}

int milliseconds(double seconds) { return int(std::lround(std::max(seconds, 0.0) * 1000)); }

} // namespace

AnimationContext& AnimationContext::currentContext() { return *groupings().back(); }

void AnimationContext::beginGrouping() { groupings().push_back(std::make_unique<AnimationContext>()); }

void AnimationContext::endGrouping()
{
    if (groupings().size() < 2)
        return;
    // Popped before it starts, so the enclosing context is current again while the animations
    // start. The context dies on return.
    std::unique_ptr<AnimationContext> ended = std::move(groupings().back());
    groupings().pop_back();
    ended->start();
}

void AnimationContext::runAnimationGroupCompletionHandler(const std::function<void(AnimationContext&)>& changes,
                                                          std::function<void()> completion)
{
    beginGrouping();
    if (changes)
        changes(currentContext());
    // Read now because endGrouping destroys this context. The default 0.25 gives a timer of 250
    // ms, which runs even if no animation was added.
    const double duration = currentContext().duration();
    endGrouping();
    if (completion)
        QTimer::singleShot(milliseconds(duration), QCoreApplication::instance(), std::move(completion));
}

void AnimationContext::animate(QObject* target, const QByteArray& property, const QVariant& value)
{
    // The target owns the animation, so deleting the target first leaves a null QPointer that
    // start() skips.
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setEndValue(value);
    pending_.emplace_back(animation);
    if (this == groupings().front().get())
        start();
}

void AnimationContext::start()
{
    for (const QPointer<QPropertyAnimation>& animation : pending_) {
        if (animation) {
            // Set here, not in animate(), so a setDuration() made after animate() still counts.
            animation->setDuration(milliseconds(duration_));
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    pending_.clear();
}
