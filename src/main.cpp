#include "platform/app/app.h"

int main(int argc, char** argv) {
    return platform::runApp(argc, argv);
}
