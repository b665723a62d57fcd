// The picture being composed and the pointer.
#pragma once

namespace qm {

struct SceneState {};

}  // namespace qm
