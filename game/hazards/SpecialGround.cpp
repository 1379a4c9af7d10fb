/*
 * Changes how the hero moves, sounds and raises dust while in contact with a patch of ground.
 * Entering hands the controller and the dust handler modifiers, each under a fresh id kept in this
 * object; leaving removes them by those ids. Each kind has its own id field, so one can be
 * replaced or removed without touching the rest. Ice works differently: it is written straight
 * into the controller's fields.
 */
#include "game/hazards/SpecialGround.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Services.hpp"
#include "engine/physics/Collider2D.hpp"
#include "game/core/SoundModifier.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/PlayerDustHandler.hpp"
#include "game/play/SpeedModifier.hpp"

namespace leap {

const std::string SpecialGround::kEmptyGuid = "00000000-0000-0000-0000-000000000000";

LEAP_REGISTER(SpecialGround) {
  r.field("multiplier", &SpecialGround::multiplier);
  r.field("icy", &SpecialGround::icy);
  r.field("icySlideValue", &SpecialGround::icySlideValue);
  r.field("wallSlideMultiplier", &SpecialGround::wallSlideMultiplier);
  r.field("dustCloudObject", &SpecialGround::dustCloudObject);
  r.field("footStepAudioClip", &SpecialGround::footStepAudioClip);
}

void SpecialGround::OnTriggerEnter2D(Collider2D& other) {
  GameObject& o = other.gameObject();
  if (!o.CompareTag("Player")) return;
  auto* controller = o.GetComponent<CharacterController2D>();
  // Either component may be missing; AddModifiers tests each pointer and adds what it can.
  AddModifiers(controller, o.GetComponent<PlayerDustHandler>());
  if (icy && controller) {
    controller->icy = true;
    controller->icySlideValue = icySlideValue;
  }
}

void SpecialGround::OnTriggerExit2D(Collider2D& other) {
  GameObject& o = other.gameObject();
  if (!o.CompareTag("Player")) return;
  auto* controller = o.GetComponent<CharacterController2D>();
  RemoveModifiers(controller, o.GetComponent<PlayerDustHandler>());
  // Only icy ground clears the flag, so leaving a plain patch does not end the ice of another. The
  // controller keeps the last icySlideValue.
  if (icy && controller) controller->icy = false;
}

void SpecialGround::AddModifiers(CharacterController2D* controller, PlayerDustHandler* dust) {
  if (controller) AddSpeedModifier(*controller);
  if (dust) AddDustModifier(*dust);
  if (controller) {
    AddSoundModifier(*controller);
    AddWallSlideSpeedModifier(*controller);
  }
}

void SpecialGround::RemoveModifiers(CharacterController2D* controller, PlayerDustHandler* dust) {
  if (controller) RemoveSpeedModifier(*controller);
  if (dust) RemoveDustModifier(*dust);
  if (controller) {
    RemoveSoundModifier(*controller);
    RemoveWallSlideModifier(*controller);
  }
}

void SpecialGround::AddSpeedModifier(CharacterController2D& controller) {
  // Removing first keeps one speed modifier per ground. If the hero enters twice, id A is removed
  // before id B is added, and the exit then removes B with nothing left over. The other three
  // kinds follow the same pattern.
  RemoveSpeedModifier(controller);
  speedGuid = makeUuid();
  controller.AddSpeedModifier(SpeedModifier(speedGuid, multiplier));
}

void SpecialGround::AddWallSlideSpeedModifier(CharacterController2D& controller) {
  RemoveWallSlideModifier(controller);
  wallSlideGuid = makeUuid();
  // The same SpeedModifier type serves running and wall sliding, but it goes in through a separate
  // controller call and under its own id.
  controller.AddWallSlideSpeedModifier(SpeedModifier(wallSlideGuid, wallSlideMultiplier));
}

void SpecialGround::AddDustModifier(PlayerDustHandler& dust) {
  // Ground without a dust object adds no modifier, so the hero's dust is left as it was.
  if (!dustCloudObject.valid()) return;
  RemoveDustModifier(dust);
  dustGuid = makeUuid();
  dust.AddDustModifier(PlayerDustModifier(dustGuid, dustCloudObject));
}

void SpecialGround::AddSoundModifier(CharacterController2D& controller) {
  // Without a clip the footsteps are not overridden.
  if (!footStepAudioClip) return;
  RemoveSoundModifier(controller);
  soundGuid = makeUuid();
  controller.AddWalkSoundModifier(SoundModifier(soundGuid, footStepAudioClip));
}

void SpecialGround::RemoveSpeedModifier(CharacterController2D& controller) {
  // The id must be used before it is reset, or the controller would be asked to remove a different
  // one.
  controller.RemoveSpeedModifier(speedGuid);
  speedGuid = kEmptyGuid;
}

void SpecialGround::RemoveWallSlideModifier(CharacterController2D& controller) {
  controller.RemoveWallSlideSpeedModifier(wallSlideGuid);
  wallSlideGuid = kEmptyGuid;
}

void SpecialGround::RemoveDustModifier(PlayerDustHandler& dust) {
  dust.RemoveDustModifier(dustGuid);
  dustGuid = kEmptyGuid;
}

void SpecialGround::RemoveSoundModifier(CharacterController2D& controller) {
  // The counterpart of AddWalkSoundModifier, despite the shorter name.
  controller.RemoveSoundModifier(soundGuid);
  soundGuid = kEmptyGuid;
}

}  // namespace leap
