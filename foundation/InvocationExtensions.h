#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// Callbacks made of an object and one of its member functions.
namespace InvocationExtensions {

// Calls target->selector with the arguments the caller gives.
template <typename T, typename R, typename... Args>
std::function<R(Args...)> invocationWithTargetSelector(T* target, R (T::*selector)(Args...))
{
    return [target, selector](Args... args) { return (target->*selector)(std::forward<Args>(args)...); };
}

// The same with the first argument fixed to a copy of *argument.
template <typename T, typename R, typename First, typename... Rest>
std::function<R(Rest...)> invocationWithTargetSelectorArgument(T* target, R (T::*selector)(First, Rest...),
                                                               const std::decay_t<First>* argument)
{
    return [target, selector, value = *argument](Rest... rest) {
        return (target->*selector)(value, std::forward<Rest>(rest)...);
    };
}

} // namespace InvocationExtensions
