// Seeds of the serial boards' answers and settings sections, written as the
// boards and the settings files write them.
#include "fuzz/seeds/Seeds.h"

K2200_SEEDS(serial_answers) {
    seeds.Add("ack", std::string("ACK;"));
    seeds.Add("refused_code_4", std::string("ERR:4;"));
    seeds.Add("temperature", std::string("2a,21.50;"));
    seeds.Add("temperature_no_separator", std::string("2a 21.5;"));
    seeds.Add("fifteen_without_end", std::string("0123456789ABCDE"));
    seeds.Add("log_path_relative", std::string("board/temp.log"));
    seeds.Add("channel_list", std::string("1,,x,3"));
}

K2200_SEEDS(serial_board_settings) {
    seeds.Add("temperature_board", std::string("[TEMPERATURE BOARD]\r\nport=6\r\nbaud=9600\r\nfile path=temp.log\r\n"
                                               "lines=100000\r\nfiles=2\r\ndc channel=5\r\ndelay[sec]=60\r\n"
                                               "loglevel=1\r\n[LOG DC]\r\nchannels=0,1\r\nfiles=3\r\n"));
    seeds.Add("bad_numbers", std::string("[TEMPERATURE BOARD]\nport=x\nbaud=99999999999\ndelay[sec]=-1\n"));
}
