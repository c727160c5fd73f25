#pragma once
// Kind 13: holds one register's value without any widget. It is bound like every control, its
// value goes into the setup file, and other code finds it and reads its value and scale.
#include "params/ParamControl.h"

namespace vx {

class CParamControlInfo : public CParamControl {
public:
    using CParamControl::CParamControl;

    void Create(const InitParamRow& row) override;
    // Stores the value as reported: no sign extension, no merge.
    void SetValue(std::int32_t value) override { FValue = value; }
    // An Info line of a setup file changes nothing.
    void LoadFromText(std::string_view) override {}
};

} // namespace vx
