#pragma once
// What the super power-up's touch finds on whatever it meets.
namespace leap {

class IKillable {
 public:
  virtual ~IKillable() = default;
  // Kills at once, counted as any kill; does nothing to what is already dead.
  virtual void Kill() = 0;
};

}  // namespace leap
