#pragma once

#include "platform/codepage/TextTypes.h"

// The six texts of one quote answer, exactly as the quote service sent them (GBK). A text is
// empty when the fetch failed or the answer lacked its value. Nothing here is converted or
// checked: the advice engine decides whether the numbers are usable.
struct Quote {
    Text buyText;        // "b[0]": the current buy price
    Text sellText;       // "se[0]": the current sell price
    Text openText;       // "o[0]": the day's open
    Text prevCloseText;  // "p[0]": the previous close, only ever shown
    Text highText;       // "h[0]": the day's high
    Text lowText;        // "l[0]": the day's low
};
