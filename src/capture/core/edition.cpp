#include "edition.h"

const edition v_edition{
    'V', "Corvane9.41Trevant版-V版", "配置", "按 '是' 重新装载，否则退出程序！", 536, "mereth.txt",
};

const edition a_edition{
    'A', "Corvane9.41Trevant版-A版", "设置", "按 是 重新装载，否则退出程序！",
    528, "merethavcap.txt",
};
