#pragma once

namespace zanfolino {

// Connects the features to the layers below them, which cannot name them: the session, the
// duel lists, the start-up and the answer handlers the request pipeline asks for (NetHooks).
// Once at start-up, before the connector is first used; again after a test's reset.
void installFeatures();
// Takes the connections away again.
void uninstallFeatures();

}  // namespace zanfolino
