// What a loop or a run changes in its process, put back on every way out (errors and throws included).
#pragma once

#include "core/eval/VariableTables.h"
#include "core/names/NameTable.h"
#include "core/process/ProcessState.h"

#include <utility>

namespace zembrio {

// A field of the process set for a scope, and its value before afterwards.
template <typename T>
class tScopedSetting {
public:
    tScopedSetting(T& field, T value) : m_field(field), m_saved(std::exchange(field, std::move(value))) {}
    ~tScopedSetting() { m_field = std::move(m_saved); }
    tScopedSetting(const tScopedSetting&) = delete;
    tScopedSetting& operator=(const tScopedSetting&) = delete;

private:
    T& m_field;
    T m_saved;
};

// The repeat counter of the loop, and the enclosing loop's counter afterwards.
class tRepeatCounterScope : public tScopedSetting<int32_t> {
public:
    tRepeatCounterScope(tProcessState& ps, int32_t start) : tScopedSetting(ps.repeatCounter, start) {}
};

// A frame of local variables of its own for a run.
class tLocalFrame {
public:
    explicit tLocalFrame(tProcessState& ps) : m_ps(ps) { ps.locals->PushEmptyFrame(); }
    ~tLocalFrame() { m_ps.locals->PopFrame(); }
    tLocalFrame(const tLocalFrame&) = delete;
    tLocalFrame& operator=(const tLocalFrame&) = delete;

private:
    tProcessState& m_ps;
};

// A loop variable: a local of the current frame, without a value until the loop sets it; unbound at the
// end so the binding it hid comes back.
class tLoopVariableScope {
public:
    tLoopVariableScope(tProcessState& ps, tNameCode name) : m_ps(ps), m_name(name)
    {
        ps.locals->MakeLocal(name, nullptr);
    }
    ~tLoopVariableScope() { m_ps.locals->Unbind(m_name); }
    tLoopVariableScope(const tLoopVariableScope&) = delete;
    tLoopVariableScope& operator=(const tLoopVariableScope&) = delete;

private:
    tProcessState& m_ps;
    tNameCode m_name;
};

} // namespace zembrio
