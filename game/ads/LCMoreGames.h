#pragma once
// The more-games strip of the level-complete page: one tile per more-games entry of the remote
// configuration, each opening its link.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

class LCMoreGames : public engine::Component {
    ENGINE_COMPONENT(LCMoreGames)
public:
    static inline LCMoreGames* instance = nullptr;

    engine::Ref<engine::GameObject> Strip;  // the tiles go under this object
    bool IsListCreated = false;

    void Open();
    void Close();
    // Builds one tile per entry of the manager's MgImgList (the first `count`).
    void CreateMGList(int count);
    // Opens the link of tile i.
    void TileClick(int index);

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
