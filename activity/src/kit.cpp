// Start and finish of an activity, the screen it starts the lesson on, and
// the lesson's title screen with its two option questions.
#include "zub/activity/kit.h"

#include <cmath>
#include <cstdlib>

#include "zub/activity/image_values.h"

namespace zub::activity {

std::vector<DataItem> built_in_list() {
  std::vector<DataItem> list;
  const std::span<const std::int16_t> values = image_values();
  list.reserve(kPraiseTexts.size() + values.size());
  for (std::string_view text : kPraiseTexts) list.emplace_back(text);
  for (std::int16_t value : values) list.emplace_back(std::int32_t{value});
  return list;
}

Kit::Kit(Services& services, std::span<const DataItem> list) : rt_(services) {
  rt_.set_data(list);
}

void Kit::START_ACTIVITY() {
  // Graphics screen, 40 columns, black background, palette 0.
  rt_.screen_graphics();
  rt_.width(40);
  rt_.cls();
  rt_.color(0, 0);

  // The child's name: the first item of OUT.DAT; the second is the last
  // name (what Zub remembers of a child goes by both); the rest of the file
  // is never read.
  rt_.open_input(1, "OUT.DAT");
  child_name = rt_.input_string(1);
  child_last_name = rt_.input_string(1);
  rt_.close(1);
  started_at = rt_.timer();
  // Closing the window ends the visit; the answers given are kept.
  rt_.pc().keep_on_close([this] { KEEP_ANSWERS(); });

  rt_.randomize(rt_.timer());

  for (int i = 1; i <= 4; ++i) praise_texts[i] = rt_.read_string();

  score_format = "####";
  pause_seconds = 1.5;

  RUN_LESSON();
  std::abort();  // RUN_LESSON never returns: the program ends in FINISH_ACTIVITY
}

void Kit::PREPARE_SCREEN() {
  if (images_loaded == 0) LOAD_IMAGES();
  rt_.cls();
}

void Kit::FINISH_ACTIVITY() {
  rt_.cls();
  write_results(true);
  rt_.end();
}

void Kit::KEEP_ANSWERS() {
  if (answer_count * problem_weight > 0) write_results(false);
}

void Kit::write_results(bool finished) {
  // TIMER runs from midnight to midnight: a lesson over midnight counts on.
  double seconds = rt_.timer() - started_at;
  if (seconds < 0) seconds += 24 * 60 * 60;
  const DataItem about[] = {std::string_view(lesson_text), static_cast<std::int32_t>(std::lround(seconds)),
                            std::string_view(finished ? "finished" : "unfinished")};
  rt_.open_output(1, "IN.DAT");
  rt_.print_number_line(1, score);
  rt_.print_number_line(1, answer_count * problem_weight);
  rt_.write_items(1, about);
  rt_.close(1);
}

void Kit::NAME_LESSON(std::string_view regrouping, bool regroups) {
  lesson_text = std::to_string(digit_count) + " digits, " + (regroups ? "" : "no ") + std::string(regrouping);
}

void Kit::show_title_screen(std::string_view title) {
  // The window's title names the activity too.
  rt_.pc().set_title(title);
  rt_.locate(3, 5);
  rt_.print(title);
  DRAW_TITLE_FRAME();
  rt_.put_image(260, 65, pose_right_a, PutAction::xor_);
  rt_.locate(8, 2);
  rt_.print("OK, " + child_name + ", let's get started!");
}

void Kit::ask_lesson_options() {
  rt_.locate(15, 2);
  rt_.print("Shall I give you 2 or 3 digit");
  rt_.locate(16, 2);
  rt_.print("numbers? ", false);
  ASK_TWO_OR_THREE();
  rt_.locate(18, 2);
  rt_.print("Do you want problems with");
  rt_.locate(19, 2);
  rt_.print("carrying? (Y/N) ", false);
  ASK_YES_NO();
}

}  // namespace zub::activity
