#pragma once
// The game's content as resources by path: the 21 cats ("CatchAnimals/Animals0" … "Animals20"),
// the two figures ("boy_character", "girl_character"), the props and effects ("Props/..."),
// and the sounds ("Sounds/..."). See docs/content.md for the part names of each model.
#include <future>
#include <thread>
#include <string>
#include <vector>

namespace game::content {

// Registers every path (once; later calls do nothing). Nothing is built or synthesized here.
void RegisterContent();
// The "Gallery" scene: every cat, both figures and the props, for looking at the content.
void RegisterGallery();

// Makes every sound not made yet on a worker thread (a loading screen can start it so that no
// first play waits); keep the future: its destructor waits for the worker.
std::future<void> SynthesizeSoundsOnWorker();

// Paints every cat's coat and faces on a worker thread, so that the first tiles of the map only
// dress their cats. Stopped between two cats when the thread object goes (a quit waits for one
// cat at most).
std::jthread PaintCatsOnWorker();

// "CatchAnimals/Animals" followed by the template id.
std::string AnimalPath(int templateId);
// Every template path (cats, figures, props and effects), in registration order.
const std::vector<std::string>& TemplatePaths();
const std::vector<std::string>& PropPaths();

}  // namespace game::content
