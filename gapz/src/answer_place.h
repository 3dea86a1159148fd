// Where a column's answer is written and how a wrong one is put right: the
// numbers that tell the answers of the column steps apart, one table row a
// column (Activity::answer_column works any row).
#pragma once

namespace zub::gapz {

// A rectangle filled with colour 0, both corners included.
struct Box {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct AnswerPlace {
  bool counted = false;          // the answer raises answer_count
  Box typed_clear;               // cleared before the typed digit is drawn
  int typed_x = 0;               // the typed digit, at y 135
  double after_praise = 0;       // a pause after a right answer's praise (0: none)
  // A wrong answer: the host points, the explanation stands beside the
  // wrong digit, the place is blanked, and the right digit comes.
  bool erase_again = false;      // the bubble is erased once more before the explanation
  int explain_column = 0;        // the explanation's first column on row 8; 0: centred
  double explain_seconds = 0;    // how long the explanation stands beside the wrong digit
  Box wrong_clear;               // cleared to take the wrong digit away
  double blank_seconds = 0;      // how long the place stays blank
  int right_x = 0;               // the right digit, at y 135
  double after_correction = 0;   // a pause after the right digit came (0: none)
  bool stand_again = false;      // then the host stops pointing
};

}  // namespace zub::gapz
