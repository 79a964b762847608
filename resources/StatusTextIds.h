// Texts of the status display in the resource library: buttons, the progress
// view, media names, tips, the "IR:" texts and the support messages. Shared by
// the resource script and the code, so plain #defines only. The button IDs of the
// status record (1600, 1601, 1605, 1606, 1608) are in DetailIds.h.
#pragma once

// Buttons of the progress and tips views (at most 32 characters each).
#define IDS_BUTTON_PAUSE 1602
#define IDS_BUTTON_RESUME 1603
#define IDS_BUTTON_TIPS 1604

// The progress view's print settings: "<media label> : <media>\r\n<paper label> : <paper>".
#define IDS_PAPER_SIZE 1500
#define IDS_PAPER_SIZE_UNKNOWN 1502  // no paper size of the driver matches
#define IDS_MEDIA_TYPE 1560
// Media names, by the job's media code (the code is in the comment).
#define IDS_MEDIA_OTHER 1561           // any code not listed here
#define IDS_MEDIA_PLAIN 1562           // 1
#define IDS_MEDIA_INKJET 1563          // 257
#define IDS_MEDIA_PHOTO 1564           // 260
#define IDS_MEDIA_PHOTO_QUALITY 1565   // 258
#define IDS_MEDIA_GLOSSY_PHOTO 1566    // 259
#define IDS_MEDIA_TRANSPARENCY 1567    // 2
#define IDS_MEDIA_MATTE_PHOTO 1568     // 261
#define IDS_MEDIA_PREMIUM_GLOSSY 1569  // 262
#define IDS_MEDIA_ENVELOPE 1571        // 264
#define IDS_MEDIA_IRON_ON 1573         // 266
#define IDS_MEDIA_POSTCARD 1574        // 267
#define IDS_MEDIA_HEAVY_MATTE 1575     // 268
#define IDS_MEDIA_BACKLIGHT_FILM 1578  // 271
#define IDS_MEDIA_ADHESIVE 1581        // 272
#define IDS_MEDIA_PHOTO_STICKERS 1582  // 283
#define IDS_MEDIA_DISC_LABEL 1583      // 285

// Formats of the progress view.
#define IDS_PROGRESS_PAGES 1700    // the job's two page counters
#define IDS_PROGRESS_MINUTES 1702  // minutes left
#define IDS_PROGRESS_SECONDS 1703  // seconds left, under a minute

// Tips: the number of tips (the special tip included), the special tip shown
// while ink runs low with its help topic, then tip k and its topic at
// IDS_TIP_FIRST + k and IDS_TIP_TOPIC_FIRST + k. A topic is a help context
// number, decimal or hexadecimal after "0x".
#define IDS_TIP_COUNT 2200
#define IDS_TIP_SPECIAL 2201
#define IDS_TIP_SPECIAL_TOPIC 2202
#define IDS_TIP_FIRST 2300
#define IDS_TIP_TOPIC_FIRST 2400

// The ink view's "IR:" text, from the lower of the two values of the reply.
#define IDS_IR_BLACK_MANY 30630   // first value 100 or more
#define IDS_IR_BLACK_PAGES 30631  // formatted with the first value
#define IDS_IR_BLACK_NONE 30632   // first value 0 or less
#define IDS_IR_COLOR_MANY 30633
#define IDS_IR_COLOR_PAGES 30634
#define IDS_IR_COLOR_NONE 30635

// Support page and message boxes.
#define IDS_OPERATION_FAILED 1225  // followed by " 3" or " 4" when the support page fails
#define IDS_SUPPORT_FAILED_CAPTION 1609
#define IDS_SUPPORT_ASK 1610  // before a support web page is opened
#define IDS_SUPPORT_ASK_CAPTION 1611
